/*
 * Tests the parsers of proc and sys texts. Meminfo becomes a memory status, /proc/stat becomes
 * per-processor idle and total ticks, and cpuinfo becomes a processor description. Further parsers
 * turn a cpufreq kHz value into MHz, read fields of a process's stat line, and take the real uid
 * from a status file. Real-machine samples come from fixture files under KORVANE_TEST_DIR, and
 * short inline texts cover missing, zero, garbled, cut-short and empty input. Rejected text is
 * expected to give an empty optional. Parameterized suites name each case through a PrintTo
 * overload.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/linux/ProcParsers.h"
#include "support/FileBytes.h"

namespace korvane {
namespace {

// Meminfo figures are in kB, so an expected byte count is the kB figure times 1024.
constexpr std::uint64_t KB = 1024;

// A missing fixture is reported by name without stopping the test, since a failing parse alone
// would not tell which file is absent.
std::string ReadFixture(const std::string& name) {
    const std::filesystem::path fixture = std::filesystem::path(KORVANE_TEST_DIR) / "fixtures" / name;
    EXPECT_TRUE(std::filesystem::exists(fixture)) << name;
    return test::ReadBytes(fixture);
}

// One meminfo fixture with the kB figures read from it and the MemoryLoad percentage it should
// give.
struct MeminfoCase {
    const char* File;
    std::uint64_t MemTotalKB;
    std::uint64_t AvailableKB;  // MemAvailable, or MemFree + Buffers + Cached where it is missing
    std::uint64_t SwapTotalKB;
    std::uint64_t SwapFreeKB;
    std::uint32_t LoadPercent;
};

// GoogleTest calls this to name a failing case by its file rather than by the bytes of the struct.
void PrintTo(const MeminfoCase& c, std::ostream* os) { *os << c.File; }

class MeminfoFixtureTest : public testing::TestWithParam<MeminfoCase> {};

// The page file figures add swap to physical memory: for x86_64.txt TotalPageFile is (16318420 +
// 2097148) * 1024 and AvailPageFile is (9876543 + 1987652) * 1024.
TEST_P(MeminfoFixtureTest, GivesBytesAndLoad) {
    const MeminfoCase& c = GetParam();
    const auto status = ParseMeminfo(ReadFixture(c.File));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->TotalPhys, c.MemTotalKB * KB);
    EXPECT_EQ(status->AvailPhys, c.AvailableKB * KB);
    EXPECT_EQ(status->TotalPageFile, (c.MemTotalKB + c.SwapTotalKB) * KB);
    EXPECT_EQ(status->AvailPageFile, (c.AvailableKB + c.SwapFreeKB) * KB);
    EXPECT_EQ(status->MemoryLoad, c.LoadPercent);
}

// The load is the used share of MemTotal, rounded to the nearest percent. For x86_64.txt,
// (16318420 - 9876543) / 16318420 is 39.48 percent, giving 39. For no-available.txt, 1245316 kB
// available of 2059516 leaves 39.53 percent used, giving 40.
INSTANTIATE_TEST_SUITE_P(Files, MeminfoFixtureTest,
                         testing::Values(MeminfoCase{"meminfo/x86_64.txt", 16318420, 9876543, 2097148,
                                                     1987652, 39},
                                         MeminfoCase{"meminfo/no-available.txt", 2059516,
                                                     112340 + 98764 + 1034212, 4194300, 4194300, 40},
                                         MeminfoCase{"meminfo/no-swap.txt", 24683548, 24392484, 0, 0, 1}));

// A short inline meminfo text with the load it should give.
struct MeminfoTextCase {
    const char* Name;
    const char* Text;
    std::optional<std::uint32_t> LoadPercent;  // empty: the text is rejected
};

void PrintTo(const MeminfoTextCase& c, std::ostream* os) { *os << c.Name; }

class MeminfoTextTest : public testing::TestWithParam<MeminfoTextCase> {};

// Acceptance must match the case, and the load is compared only when the text is accepted.
TEST_P(MeminfoTextTest, Load) {
    const auto status = ParseMeminfo(GetParam().Text);
    ASSERT_EQ(status.has_value(), GetParam().LoadPercent.has_value());
    if (status) {
        EXPECT_EQ(status->MemoryLoad, *GetParam().LoadPercent);
    }
}

// With MemTotal 1000 kB, 495 kB available leaves 50.5 percent used, rounded up to 51, and 496
// leaves 50.4, rounded down to 50. 994 kB leaves 0.6, shown as 1, and more available than total
// clamps to 0. Line order and a missing last newline do not matter. A missing, zero or unreadable
// MemTotal, or empty text, is rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeminfoTextTest,
    testing::Values(MeminfoTextCase{"HalfRoundsUp", "MemTotal: 1000 kB\nMemAvailable: 495 kB\n", 51},
                    MeminfoTextCase{"BelowHalfRoundsDown", "MemTotal: 1000 kB\nMemAvailable: 496 kB\n", 50},
                    MeminfoTextCase{"NearlyIdleShowsOne", "MemTotal: 1000 kB\nMemAvailable: 994 kB\n", 1},
                    MeminfoTextCase{"NothingAvailable", "MemTotal: 1000 kB\nMemAvailable: 0 kB\n", 100},
                    MeminfoTextCase{"AvailableAboveTotal", "MemTotal: 1000 kB\nMemAvailable: 2000 kB\n", 0},
                    MeminfoTextCase{"LastLineWithoutEnd", "MemAvailable: 250 kB\nMemTotal: 1000 kB", 75},
                    MeminfoTextCase{"NoTotal", "MemFree: 100 kB\nMemAvailable: 200 kB\n", std::nullopt},
                    MeminfoTextCase{"ZeroTotal", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", std::nullopt},
                    MeminfoTextCase{"GarbledTotal", "MemTotal: lots kB\n", std::nullopt},
                    MeminfoTextCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

// Without SwapTotal and SwapFree lines the page file figures equal the physical ones.
TEST(MeminfoTest, MissingSwapLinesCountAsNone) {
    const auto status = ParseMeminfo("MemTotal: 1000 kB\nMemAvailable: 400 kB\n");
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->TotalPageFile, 1000 * KB);
    EXPECT_EQ(status->AvailPageFile, 400 * KB);
}

// One /proc/stat fixture with the idle and total ticks expected for each instance.
struct StatCase {
    const char* File;
    std::vector<ProcessorInstanceTimes> Expected;  // per processor, then the aggregate
};

void PrintTo(const StatCase& c, std::ostream* os) { *os << c.File; }

class ProcStatFixtureTest : public testing::TestWithParam<StatCase> {};

// Instances come per processor in file order with the aggregate last; CountProcessorsInStat counts
// only the per-processor lines, so it is one less than the number of instances.
TEST_P(ProcStatFixtureTest, InstancesInOrderWithTotalLast) {
    const std::string text = ReadFixture(GetParam().File);
    const auto times = ParseProcStat(text);
    ASSERT_TRUE(times.has_value());
    const auto& expected = GetParam().Expected;
    ASSERT_EQ(times->Instances.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(times->Instances[i].Idle, expected[i].Idle) << "instance " << i;
        EXPECT_EQ(times->Instances[i].Total, expected[i].Total) << "instance " << i;
    }
    EXPECT_EQ(CountProcessorsInStat(text), static_cast<int>(expected.size()) - 1);
}

// Idle is idle + iowait; Total adds user nice system idle iowait irq softirq steal and leaves out
// guest, which cpu0 of four-cpus.txt has and which user already holds.
INSTANTIATE_TEST_SUITE_P(
    Files, ProcStatFixtureTest,
    testing::Values(StatCase{"stat/four-cpus.txt",
                             {{981234 + 4321, 10132 + 153 + 4310 + 981234 + 4321 + 0 + 512 + 0},
                              {983001 + 3012, 9876 + 201 + 4102 + 983001 + 3012 + 0 + 233 + 17},
                              {979345 + 2876, 11023 + 98 + 4721 + 979345 + 2876 + 0 + 198 + 0},
                              {984512 + 2210, 9654 + 310 + 3987 + 984512 + 2210 + 0 + 145 + 0},
                              {3928092 + 12419, 40685 + 762 + 17120 + 3928092 + 12419 + 0 + 1088 + 17}}},
                    StatCase{"stat/one-cpu.txt",
                             {{22625563 + 6290, 2255 + 34 + 2290 + 22625563 + 6290 + 127 + 456},
                              {22625563 + 6290, 2255 + 34 + 2290 + 22625563 + 6290 + 127 + 456}}},
                    StatCase{"stat/old-four-fields.txt",
                             {{47705, 660 + 25 + 435 + 47705},
                              {47706, 660 + 25 + 435 + 47706},
                              {95411, 1320 + 50 + 870 + 95411}}}));

// Text without any cpu line, including empty text, is rejected and counts zero processors.
TEST(ProcStatTest, NoCpuLinesIsRejected) {
    EXPECT_FALSE(ParseProcStat("intr 1 2 3\nctxt 4\n").has_value());
    EXPECT_FALSE(ParseProcStat("").has_value());
    EXPECT_EQ(CountProcessorsInStat("intr 1 2 3\n"), 0);
}

// With no aggregate line the last instance is the sum. The cpu0 line gives idle 10 + 2 = 12 and
// total 1 + 0 + 1 + 10 + 2 = 14. The cpu1 line gives idle 20 and total 24. The aggregate therefore
// has idle 32 and total 38.
TEST(ProcStatTest, MissingAggregateIsTheSumOfTheProcessors) {
    const auto times = ParseProcStat("cpu0 1 0 1 10 2\ncpu1 3 0 1 20 0\n");
    ASSERT_TRUE(times.has_value());
    ASSERT_EQ(times->Instances.size(), 3u);
    EXPECT_EQ(times->Instances[2].Idle, 10u + 2 + 20);
    EXPECT_EQ(times->Instances[2].Total, 14u + 24);
}

// The cpux line is skipped, leaving cpu0 and the aggregate cpu line, which is placed last even
// though it comes first.
TEST(ProcStatTest, LinesThatOnlyStartLikeCpuAreIgnored) {
    const auto times = ParseProcStat("cpu 4 0 0 6\ncpux 1 1 1 1\ncpu0 4 0 0 6\n");
    ASSERT_TRUE(times.has_value());
    EXPECT_EQ(times->Instances.size(), 2u);
}

// Arch is passed to ParseCpuinfo together with the fixture text.
struct CpuinfoCase {
    const char* File;
    const char* Arch;
    ProcessorDescription Expected;
};

void PrintTo(const CpuinfoCase& c, std::ostream* os) { *os << c.File << " (" << c.Arch << ")"; }

class CpuinfoFixtureTest : public testing::TestWithParam<CpuinfoCase> {};

// Only the first processor block of the file fills the description.
TEST_P(CpuinfoFixtureTest, FirstProcessorBlock) {
    const auto& c = GetParam();
    const ProcessorDescription processor = ParseCpuinfo(ReadFixture(c.File), c.Arch);
    EXPECT_EQ(processor.Name, c.Expected.Name);
    EXPECT_EQ(processor.Vendor, c.Expected.Vendor);
    EXPECT_EQ(processor.Identifier, c.Expected.Identifier);
    EXPECT_EQ(processor.MHz, c.Expected.MHz);
}

// A non-empty Arch becomes the first word of Identifier, so the same x86_64 file gives the
// identifier with and without it. MHz is rounded, turning 3192.613 into 3193. The arm64 fixture
// fills nothing, and the armv7 one fills only the name.
INSTANTIATE_TEST_SUITE_P(Files, CpuinfoFixtureTest,
                         testing::Values(
                             // 3192.613 in the first block; the second block's 800.012 must not win.
                             CpuinfoCase{"cpuinfo/x86_64.txt",
                                         "x86_64",
                                         {"Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", "GenuineIntel",
                                          "x86_64 Family 6 Model 158 Stepping 10", 3193}},
                             CpuinfoCase{"cpuinfo/x86_64.txt",
                                         "",
                                         {"Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", "GenuineIntel",
                                          "Family 6 Model 158 Stepping 10", 3193}},
                             CpuinfoCase{"cpuinfo/arm64.txt", "aarch64", {"", "", "", 0}},
                             CpuinfoCase{
                                 "cpuinfo/armv7.txt", "armv7l", {"ARMv7 Processor rev 4 (v7l)", "", "", 0}}));

// Empty text is not rejected but gives empty fields and zero MHz.
TEST(CpuinfoTest, EmptyTextLeavesFieldsEmpty) {
    const ProcessorDescription processor = ParseCpuinfo("", "x86_64");
    EXPECT_TRUE(processor.Name.empty());
    EXPECT_TRUE(processor.Identifier.empty());
    EXPECT_EQ(processor.MHz, 0u);
}

struct CpufreqCase {
    const char* Text;
    std::optional<std::uint32_t> MHz;
};

void PrintTo(const CpufreqCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }

class CpufreqTest : public testing::TestWithParam<CpufreqCase> {};

// The kHz value is rounded to the nearest MHz: 2899999 gives 2900, and 1400500, exactly half way,
// gives 1401.
TEST_P(CpufreqTest, KHzToMHz) { EXPECT_EQ(ParseCpufreqKHzAsMHz(GetParam().Text), GetParam().MHz); }

// Zero, empty, non-numeric and negative values give no frequency.
INSTANTIATE_TEST_SUITE_P(Cases, CpufreqTest,
                         testing::Values(CpufreqCase{"3600000\n", 3600}, CpufreqCase{"2899999", 2900},
                                         CpufreqCase{"1400500\n", 1401}, CpufreqCase{"0\n", std::nullopt},
                                         CpufreqCase{"", std::nullopt},
                                         CpufreqCase{"<unknown>\n", std::nullopt},
                                         CpufreqCase{"-1\n", std::nullopt}));

// A stat line with the start time it should give, or empty where the line is rejected.
struct StatStartTimeCase {
    const char* Name;
    const char* Text;
    std::optional<std::uint64_t> StartTime;
};

void PrintTo(const StatStartTimeCase& c, std::ostream* out) { *out << c.Name; }

class StatStartTimeTest : public testing::TestWithParam<StatStartTimeCase> {};

// StartTime is field 22 of the line, counting the pid as field 1 and the parenthesized name as
// field 2.
TEST_P(StatStartTimeTest, Field22) { EXPECT_EQ(ParseStatStartTime(GetParam().Text), GetParam().StartTime); }

// LastField has no newline and a value above 32 bits; CutShort stops at field 21; NotANumber has
// letters in field 22; an empty line has no name to skip.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatStartTimeTest,
    testing::Values(
        StatStartTimeCase{
            "Plain",
            "8926 (cat) R 8827 8827 5426 0 -1 4194304 100 0 0 0 0 0 0 0 20 0 1 0 53616 3133440 392\n", 53616},
        // A name may hold blanks and parentheses; only the last ')' ends it.
        StatStartTimeCase{"HostileName", "77 (a) 1 2 (b) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 99 0 0\n",
                          99},
        StatStartTimeCase{"LastField", "5 (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 123456789012",
                          123456789012},
        StatStartTimeCase{"CutShort", "5 (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0", std::nullopt},
        StatStartTimeCase{"NotANumber", "5 (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 x1 7", std::nullopt},
        StatStartTimeCase{"NoName", "", std::nullopt}),
    [](const testing::TestParamInfo<StatStartTimeCase>& info) { return std::string(info.param.Name); });

// Name is the text between the first '(' and the last ')'. CpuTime is utime plus stime, fields 14
// and 15, so 1500 + 250 gives 1750. StartTime is field 22, VirtualBytes field 23 and ResidentPages
// field 24. A line cut short, or with a non-numeric or negative value among these fields, is
// rejected.
TEST(ProcessStatTest, TheFieldsOfOneRead) {
    const struct {
        const char* Text;
        std::optional<ProcessStat> Expected;
    } cases[] = {
        // Name with blanks and parentheses; utime 1500 + stime 250, start 7777, 8 MB virtual, 392 pages.
        {"42 (my (app) x) S 1 42 42 0 -1 4194560 900 0 0 0 1500 250 3 4 20 0 1 0 7777 8388608 392 "
         "18446744073709551615 1 1 0 0\n",
         ProcessStat{"my (app) x", 1750, 7777, 8388608, 392}},
        // A kernel thread: no memory of its own.
        {"2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 3 0 0 20 0 1 0 1 0 0 18446744073709551615 0\n",
         ProcessStat{"kthreadd", 3, 1, 0, 0}},
        {"5 () S 1 1 1 0 -1 0 0 0 0 0 7 0 0 0 20 0 1 0 9 4096 1", ProcessStat{"", 7, 9, 4096, 1}},
        {"5 (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 9 4096",
         std::nullopt},  // cut before the resident count
        {"5 (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 9 40x6 1", std::nullopt},      // not a number
        {"5 (x) S 1 1 1 0 -1 0 0 0 0 0 15x 250 0 0 20 0 1 0 9 4096 1", std::nullopt},  // a time not a number
        {"5 (x) S 1 1 1 0 -1 0 0 0 0 0 0 -1 0 0 20 0 1 0 9 4096 1", std::nullopt},     // negative time
        {"5 x) S", std::nullopt},
        {"5 (x S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 9 4096 1", std::nullopt},  // the name never ends
        {"", std::nullopt},
    };
    // Presence is asserted first, so Expected is only dereferenced when both sides hold a value.
    for (const auto& c : cases) {
        const std::optional<ProcessStat> stat = ParseProcessStat(c.Text);
        ASSERT_EQ(stat.has_value(), c.Expected.has_value()) << c.Text;
        if (!stat) continue;
        EXPECT_EQ(stat->Name, c.Expected->Name) << c.Text;
        EXPECT_EQ(stat->CpuTime, c.Expected->CpuTime) << c.Text;
        EXPECT_EQ(stat->StartTime, c.Expected->StartTime) << c.Text;
        EXPECT_EQ(stat->VirtualBytes, c.Expected->VirtualBytes) << c.Text;
        EXPECT_EQ(stat->ResidentPages, c.Expected->ResidentPages) << c.Text;
    }
}

// The real uid is the first number on the line that starts with Uid:. A name holding the same text
// does not match, and 4294967294 still fits in 32 bits. An empty, negative or missing value gives
// no uid.
TEST(StatusRealUidTest, FirstNumberOfTheUidLine) {
    const struct {
        const char* text;
        std::optional<std::uint32_t> uid;
    } cases[] = {
        {"Name:\tbash\nUmask:\t0022\nState:\tS (sleeping)\nUid:\t1000\t0\t0\t0\nGid:\t100\t100\t100\t100\n",
         1000},
        {"Name:\tx\nUid:\t4294967294\t4294967294\t4294967294\t4294967294\n", 4294967294u},
        {"Name:\tUid: 5\nUid:\t7\n", 7},  // a name that looks like the line
        {"Name:\tx\nUid:\t\n", std::nullopt},
        {"Name:\tx\nUid:\t-1\n", std::nullopt},
        {"Name:\tx\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseStatusRealUid(c.text), c.uid) << c.text;
}

}  // namespace
}  // namespace korvane
