/*
 * Tests LinuxPlatform in three ways: against fixture trees of proc and sys files kept under the
 * test directory, against trees that single tests write into temporary folders, and against the
 * live machine. Fixture and temporary tests pass their roots to the constructor, and the expected
 * numbers follow from the files. Live tests use the default constructor and check the answers
 * against /proc, /etc/hosts and the environment, read by small helpers that do not use the code
 * under test. The topics are memory, processor count, times and description, resident memory from
 * statm, errors that name the file that failed, and host-name lookup.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/linux/LinuxPlatform.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

// The kB values in meminfo are multiples of 1024 bytes, so each expected value is multiplied by
// this.
constexpr std::uint64_t KB = 1024;

std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(KORVANE_TEST_DIR) / "fixtures" / name;
}

TEST(LinuxPlatformFixtureTest, MemoryFromProcTree) {
    LinuxPlatform platform(Fixture("proc1"), Fixture("sys1"));
    const auto status = platform.GetMemoryStatus();
    ASSERT_TRUE(status.Ok()) << status.Error();
    // In proc1, 4024008 kB are available of 8048016 kB in total, exactly half used, which is the
    // 50 that MemoryLoad must give. The same 1048572 kB of swap is added to both page-file
    // figures.
    EXPECT_EQ(status->TotalPhys, 8048016 * KB);
    EXPECT_EQ(status->AvailPhys, 4024008 * KB);
    EXPECT_EQ(status->TotalPageFile, (8048016 + 1048572) * KB);
    EXPECT_EQ(status->AvailPageFile, (4024008 + 1048572) * KB);
    EXPECT_EQ(status->MemoryLoad, 50u);
}

TEST(LinuxPlatformFixtureTest, ProcessorsFromProcTree) {
    LinuxPlatform platform(Fixture("proc1"), Fixture("sys1"));
    // proc1 describes two processors, and the three instances below are those two followed by
    // their sum.
    EXPECT_EQ(platform.ProcessorCount(), 2);
    const auto times = platform.SampleProcessorTimes();
    ASSERT_TRUE(times.Ok()) << times.Error();
    ASSERT_EQ(times->Instances.size(), 3u);
    // For the second processor, Idle is idle plus iowait, and Total is the sum of the seven values
    // in the expected expression.
    EXPECT_EQ(times->Instances[1].Idle, 40000u + 400);
    EXPECT_EQ(times->Instances[1].Total, 5000u + 60 + 2000 + 40000 + 400 + 0 + 100);
    // The last instance holds all processors together: idle 85000 and iowait 900 across both.
    EXPECT_EQ(times->Instances[2].Idle, 85000u + 900);
}

struct ProcessorCase {
    const char* SysRoot;
    // The expected frequency in MHz for the matching sys root.
    std::uint32_t MHz;
};

void PrintTo(const ProcessorCase& c, std::ostream* os) { *os << c.SysRoot; }

class LinuxPlatformProcessorTest : public testing::TestWithParam<ProcessorCase> {};

// cpuinfo_max_freq of sys1 says 4650000 kHz; without it the first block's cpu MHz, 2195.508, is used.
TEST_P(LinuxPlatformProcessorTest, MaxFrequencyBeforeCpuMHz) {
    LinuxPlatform platform(Fixture("proc1"), Fixture(GetParam().SysRoot));
    const ProcessorDescription processor = platform.ReadProcessorDescription();
    EXPECT_EQ(processor.Name, "AMD Ryzen 5 5600X 6-Core Processor");
    EXPECT_EQ(processor.Vendor, "AuthenticAMD");
    EXPECT_NE(processor.Identifier.find("Family 25 Model 33 Stepping 0"), std::string::npos)
        << processor.Identifier;
    // From sys1, 4650000 kHz divided by 1000 gives 4650. Without a sys tree, 2195.508 must be
    // rounded to 2196, not cut to 2195.
    EXPECT_EQ(processor.MHz, GetParam().MHz);
}

INSTANTIATE_TEST_SUITE_P(SysRoots, LinuxPlatformProcessorTest,
                         testing::Values(ProcessorCase{"sys1", 4650}, ProcessorCase{"no-such-sys", 2196}));

class LinuxPlatformBrokenTreeTest : public testing::TestWithParam<const char*> {};

// Each broken proc tree must make the memory read fail with meminfo named in the error and the
// times read fail with stat named.
TEST_P(LinuxPlatformBrokenTreeTest, FailsWithTheFileNamed) {
    LinuxPlatform platform(Fixture(GetParam()), Fixture("no-such-sys"));
    const auto memory = platform.GetMemoryStatus();
    ASSERT_FALSE(memory.Ok());
    EXPECT_NE(memory.Error().find("meminfo"), std::string::npos) << memory.Error();
    const auto times = platform.SampleProcessorTimes();
    ASSERT_FALSE(times.Ok());
    EXPECT_NE(times.Error().find("stat"), std::string::npos) << times.Error();
    // Falls back to the count the C library gives.
    EXPECT_GE(platform.ProcessorCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Trees, LinuxPlatformBrokenTreeTest, testing::Values("no-such-proc", "proc-garbled"),
                         [](const auto& info) {
                             // Test names allow only letters, digits and underscores, so the
                             // dashes in the tree names are replaced.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Without any tree these answers are simply empty or zero, not errors.
TEST(LinuxPlatformFixtureTest, MissingTreeGivesEmptyAnswers) {
    LinuxPlatform platform(Fixture("no-such-proc"), Fixture("no-such-sys"));
    const ProcessorDescription processor = platform.ReadProcessorDescription();
    EXPECT_TRUE(processor.Name.empty());
    EXPECT_EQ(processor.MHz, 0u);
    EXPECT_TRUE(platform.ExecutablePath().empty());
}

// A machine with hundreds of processors writes a /proc/stat larger than the stack buffer.
TEST(LinuxPlatformFixtureTest, LargeStatIsReadWhole) {
    const test::TempFolder root;
    constexpr int processors = 512;
    {
        std::ofstream stat(root / "stat");
        // The summary line has user 512 and idle 4608, which total 5120; that is 512 lines of 1 +
        // 9 each, the value the last instance must hold.
        stat << "cpu  " << processors << " 0 0 " << processors * 9 << " 0 0 0 0 0 0\n";
        for (int i = 0; i < processors; ++i) {
            stat << "cpu" << i << " 1 0 0 9 0 0 0 0 0 0\n";
        }
        stat << "ctxt 1\n";
    }
    // The one temporary folder serves as both the proc root and the sys root.
    LinuxPlatform platform(root, root);
    // The count comes from the written stat file, 512, not from the machine running the test.
    EXPECT_EQ(platform.ProcessorCount(), processors);
    const auto times = platform.SampleProcessorTimes();
    ASSERT_TRUE(times.Ok()) << times.Error();
    ASSERT_EQ(times->Instances.size(), static_cast<std::size_t>(processors) + 1);
    EXPECT_EQ(times->Instances.back().Total, static_cast<std::uint64_t>(processors) * 10);
}

// Reads one "Name: value kB" field of the live /proc/meminfo without the code under test.
std::uint64_t LiveMeminfoKB(const std::string& name) {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t value = 0;
    std::string unit;
    // Reads the file three tokens at a time, name, number and unit, and stops at the first name
    // that matches.
    while (meminfo >> key >> value >> unit) {
        if (key == name + ":") {
            return value;
        }
    }
    ADD_FAILURE() << name << " not in /proc/meminfo";
    return 0;
}

TEST(LinuxPlatformLiveTest, MemoryAgreesWithProcMeminfo) {
    LinuxPlatform platform;
    const auto status = platform.GetMemoryStatus();
    ASSERT_TRUE(status.Ok()) << status.Error();
    EXPECT_EQ(status->TotalPhys, LiveMeminfoKB("MemTotal") * KB);
    // MemAvailable moves between the two reads, but not by a twentieth of the machine.
    const double availableBytes = static_cast<double>(LiveMeminfoKB("MemAvailable") * KB);
    // The allowed gap is a twentieth of total memory, for example about 400 MB on an 8 GB machine.
    EXPECT_NEAR(static_cast<double>(status->AvailPhys), availableBytes,
                static_cast<double>(status->TotalPhys) / 20);
    EXPECT_LE(status->MemoryLoad, 100u);
}

TEST(LinuxPlatformLiveTest, ProcessorTimesMoveForward) {
    LinuxPlatform platform;
    const int processors = platform.ProcessorCount();
    const auto first = platform.SampleProcessorTimes();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto second = platform.SampleProcessorTimes();
    ASSERT_TRUE(first.Ok()) << first.Error();
    ASSERT_TRUE(second.Ok()) << second.Error();
    // Live, there is one instance for each processor plus the summary at the end.
    ASSERT_EQ(first->Instances.size(), static_cast<std::size_t>(processors) + 1);
    ASSERT_EQ(second->Instances.size(), first->Instances.size());
    for (std::size_t i = 0; i < first->Instances.size(); ++i) {
        // Counters only accumulate, so no instance may go backwards between the two samples.
        EXPECT_GE(second->Instances[i].Total, first->Instances[i].Total) << "instance " << i;
    }
    // 50 ms is several clock ticks on every processor together.
    EXPECT_GT(second->Instances.back().Total, first->Instances.back().Total);
}

TEST(LinuxPlatformLiveTest, ExecutableIsThisTestProgram) {
    LinuxPlatform platform;
    const std::filesystem::path path = platform.ExecutablePath();
    ASSERT_FALSE(path.empty());
    // equivalent compares file identity, so a different spelling of the same file or a link to it
    // still matches.
    EXPECT_TRUE(std::filesystem::equivalent(path, KORVANE_TEST_BINARY)) << path;
}

TEST(LinuxPlatformLiveTest, NamesOfMachineAndUser) {
    LinuxPlatform platform;
    EXPECT_FALSE(platform.ComputerName().empty());
    const char* user = std::getenv("USER");
    // Where USER is unset or empty there is nothing to compare the user name with.
    if (user != nullptr && *user != '\0') {
        EXPECT_EQ(platform.UserName(), user);
    }
}

struct StatmCase {
    const char* Name;
    const char* Text;             // nullptr: no statm file at all
    // Expected resident pages, from the second field of statm.
    std::uint64_t ResidentPages;  // 0 where the answer must be the failure value
};

void PrintTo(const StatmCase& c, std::ostream* os) { *os << c.Name; }

class LinuxPlatformStatmTest : public testing::TestWithParam<StatmCase> {};

TEST_P(LinuxPlatformStatmTest, ResidentPagesTimesPageSize) {
    const test::TempFolder root;
    constexpr int pid = 321;
    // Only the directory of pid 321 exists, so pid 322 has no statm and must give 0.
    std::filesystem::create_directories(root / std::to_string(pid));
    if (GetParam().Text != nullptr) {
        std::ofstream(root / std::to_string(pid) / "statm") << GetParam().Text;
    }
    LinuxPlatform platform(root, root);
    const auto pageSize = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // For "usual", 3410 resident pages times the page size, which is 13967360 bytes with 4096-byte
    // pages.
    EXPECT_EQ(platform.ReadWorkingSetSize(pid), GetParam().ResidentPages * pageSize);
    EXPECT_EQ(platform.ReadWorkingSetSize(pid + 1), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LinuxPlatformStatmTest,
    testing::Values(StatmCase{"usual", "61020 3410 2456 2 0 4371 0\n", 3410},
                    // More than 4 GiB resident on any page size: must not be cut to 32 bits.
                    StatmCase{"huge", "9000000 8000000 1000 2 0 8500000 0\n", 8000000},
                    StatmCase{"one_field", "61020\n", 0}, StatmCase{"garbled", "61020 lots 2456\n", 0},
                    StatmCase{"empty", "", 0}, StatmCase{"missing", nullptr, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(LinuxPlatformLiveTest, WorkingSetOfThisProgramFollowsTouchedMemory) {
    LinuxPlatform platform;
    EXPECT_EQ(platform.CurrentProcessId(), static_cast<ProcessId>(::getpid()));
    const std::uint64_t before = platform.ReadWorkingSetSize(platform.CurrentProcessId());
    ASSERT_GT(before, 0u);

    // 64 MiB to touch; the test is skipped when less than four times that, 256 MiB, is available.
    constexpr std::size_t touchedBytes = 64 * 1024 * 1024;
    // A machine that would have to swap to give the block measures the swapping instead.
    if (LiveMeminfoKB("MemAvailable") * KB < 4 * touchedBytes)
        GTEST_SKIP() << "less than " << 4 * touchedBytes / (1024 * 1024) << " MiB of memory available";
    // The block is not filled at allocation, so its pages become resident only through the writes
    // below.
    const auto block = std::make_unique_for_overwrite<char[]>(touchedBytes);
    // Writes through a volatile pointer so the compiler keeps every page fault.
    volatile char* bytes = block.get();
    // A stride of 512 bytes writes to every page of any common page size, so the whole block
    // becomes resident.
    for (std::size_t i = 0; i < touchedBytes; i += 512) {
        bytes[i] = static_cast<char>(i);
    }
    const std::uint64_t after = platform.ReadWorkingSetSize(platform.CurrentProcessId());
    ASSERT_GT(after, before);
    // The growth must be within a quarter of the block, 16 MiB, of the 64 MiB touched.
    EXPECT_NEAR(static_cast<double>(after - before), static_cast<double>(touchedBytes), touchedBytes / 4.0);
}

TEST(LinuxPlatformLiveTest, WorkingSetOfAbsentProcessIsZero) {
    LinuxPlatform platform;
    EXPECT_EQ(platform.ReadWorkingSetSize(std::numeric_limits<int>::max()), 0u);
    // Both are ids with no process: the largest int, and the largest value of ProcessId whatever
    // its width.
    EXPECT_EQ(platform.ReadWorkingSetSize(std::numeric_limits<ProcessId>::max()), 0u);
}

// Whether a line of /etc/hosts gives 127.0.0.1 a name, read without the code under test.
bool HostsFileNamesLoopback() {
    std::ifstream hosts("/etc/hosts");
    for (std::string line; std::getline(hosts, line);) {
        // Text from '#' on is a comment and is dropped; a line counts only if its first field is
        // the address and a second field follows.
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string address, name;
        if (fields >> address >> name && address == "127.0.0.1") return true;
    }
    return false;
}

// The loopback address has its name in the hosts file, so the look-up needs no network.
TEST(LinuxPlatformLiveTest, HostNameOfAnAddressTheResolverKnows) {
    if (!HostsFileNamesLoopback()) GTEST_SKIP() << "/etc/hosts gives 127.0.0.1 no name";
    LinuxPlatform platform;
    const auto name = platform.HostNameOf("127.0.0.1");
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->empty());
    EXPECT_NE(*name, "127.0.0.1") << "a name is required, never the address itself";
    // None of these is a plain address: an empty string, a name, five parts, trailing text and
    // malformed IPv6, and each must give no name.
    for (const char* notAnAddress : {"", "localhost", "1.2.3.4.5", "127.0.0.1; rm", "::g"})
        EXPECT_FALSE(platform.HostNameOf(notAnAddress)) << notAnAddress;
}

}  // namespace
}  // namespace korvane
