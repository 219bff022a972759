/*
 * Tests the CPU usage log kept as tmp/CPULog.txt under a program folder. A record is written only
 * when usage exceeds a threshold of at least 10. Each run writes a header with the CPU name and
 * core count before its first record. The record count picks up from the lines already in the
 * file, and a failed write is reported once until a write works again. The fake platform supplies
 * the core count, and the threshold list maps indexes to percentages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cpu/CpuLog.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// 82 dashes frame the header above and below.
const std::string Rule(82, '-');

// A program folder with its tmp folder under the system's temporary folder, on a four-core machine.
struct CpuLogFixture : ::testing::Test {
    test::TempFolder folder{"tmp"};
    FakePlatform platform;
    // A fixed moment, so record timestamps can be compared as text.
    const DateTime now = EncodeDateTime({2024, 3, 15, 14, 30, 5});

    void SetUp() override { platform.Processors = 4; }

    fs::path LogFile() const { return folder / "tmp" / "CPULog.txt"; }
    std::unique_ptr<CpuLog> NewRun() {
        // Each call builds a new CpuLog on the same folder and so stands for a new program run.
        // The "." separator gives the decimal point seen in the records, as 95.314 prints as
        // 95.31.
        auto log = std::make_unique<CpuLog>(folder, platform, NumberSeparators{".", ","});
        log->SetCPUName("INTEL(R) CORE(TM) I7 @3.19 GHz");
        return log;
    }
    std::string Contents() const {
        std::ifstream file(LogFile(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The header is four lines (rule, CPU name, core count taken from the fake platform, rule),
    // and all four count toward Records.
    static std::string Header() {
        return Rule + "\r\nDetected CPU:  INTEL(R) CORE(TM) I7 @3.19 GHz\r\nDetected Cores:4\r\n" + Rule +
               "\r\n";
    }
};

TEST_F(CpuLogFixture, OnlyAUsageAboveAThresholdOfAtLeastTenIsLogged) {
    const struct {
        double usage, threshold;
        bool logged;
    } cases[] = {
        {95.0, 5.0, false},                      // below the smallest threshold of the list
        {95.0, 9.99, false}, {0.5, 0.0, false},  // the threshold before it was first set
        {90.0, 90.0, false},                     // equal is not exceeding
        {90.01, 90.0, true}, {10.5, 10.0, true},
    };
    // Each case starts with no log file and a new run, so Records counts only this case's header
    // and record.
    for (const auto& c : cases) {
        fs::remove(LogFile());
        auto log = NewRun();
        const CpuLogOutcome outcome = log->LogCPUUsage("CPU ALL", c.usage, c.usage, c.threshold, now);
        EXPECT_EQ(outcome.PlayWarning, c.logged) << c.usage << " over " << c.threshold;
        EXPECT_FALSE(outcome.Error);
        EXPECT_EQ(fs::exists(LogFile()), c.logged) << c.usage << " over " << c.threshold;
        // A logged record adds the 4 header lines and itself, 5 in all; when nothing is logged, no
        // file is written.
        EXPECT_EQ(log->Records(), c.logged ? 5u : 0u);
        // The given threshold is kept even when it is too low to log with.
        EXPECT_EQ(log->Threshold(), c.threshold);
    }
}

TEST_F(CpuLogFixture, RunStartsWithTheHeaderAndEachRunWritesItOnce) {
    auto first = NewRun();
    first->LogCPUUsage("CPU ALL", 95.314, 97.018, 90, now);
    EXPECT_EQ(first->Records(), 5u);
    // One second later, 1/86400 of a day, the timestamp moves to 14:30:06, and the second record
    // adds no second header.
    first->LogCPUUsage("CPU 2", 91, 97.018, 90, now + 1.0 / 86400);
    EXPECT_EQ(first->Records(), 6u);
    const std::string firstRun = Header() +
                                 "2024.03.15 14:30:05: CPU ALL usage exceeded 90% Value:95.31 Max:97.02\r\n"
                                 "2024.03.15 14:30:06: CPU 2 usage exceeded 90% Value:91.00 Max:97.02\r\n";
    EXPECT_EQ(Contents(), firstRun);

    // The next run continues the count from the file and appends its own header.
    auto second = NewRun();
    // The new run counts the 6 lines already in the file before it writes anything.
    EXPECT_EQ(second->Records(), 6u);
    second->LogCPUUsage("CPU 1", 100, 100, 10, now);
    // Its header (4 lines) and record (1 line) take the count from 6 to 11.
    EXPECT_EQ(second->Records(), 11u);
    EXPECT_EQ(Contents(), firstRun + Header() +
                              "2024.03.15 14:30:05: CPU 1 usage exceeded 10% Value:100.00 Max:100.00\r\n");
}

TEST_F(CpuLogFixture, RecordsStartFromTheLinesOfTheFile) {
    const struct {
        const char* bytes;  // nullptr: no file
        std::size_t lines;
    } cases[] = {
        {nullptr, 0},
        {"", 0},
        {"a\r\nb\r\nc\r\n", 3},
        {"a\r\nb\r\nno end", 3},
    };
    for (const auto& c : cases) {
        fs::remove(LogFile());
        if (c.bytes) std::ofstream(LogFile(), std::ios::binary) << c.bytes;
        // Records comes from the file's line count when the log is built. No file and an empty
        // file give 0, and an unterminated last line still counts.
        EXPECT_EQ(NewRun()->Records(), c.lines) << (c.bytes ? c.bytes : "no file");
    }
}

TEST_F(CpuLogFixture, UnwritableLogSkipsRecordsReportsOnceAndRecovers) {
    const struct {
        const char* name;
        void (*block)(const fs::path& folder);
    } blockers[] = {
        {"tmp is a file",
         [](const fs::path& folder) {
             fs::remove_all(folder / "tmp");
             // A file named tmp keeps the log's folder from being made.
             std::ofstream(folder / "tmp") << "not a folder";
         }},
        {"log is a folder",
         [](const fs::path& folder) {
             fs::remove(folder / "tmp" / "CPULog.txt");
             // A folder where the log file belongs keeps the file from being opened for writing.
             fs::create_directories(folder / "tmp" / "CPULog.txt");
         }},
    };
    for (const auto& blocker : blockers) {
        SCOPED_TRACE(blocker.name);
        // Each blocker starts from an empty program folder, so the two cases cannot affect each
        // other.
        fs::remove_all(folder);
        fs::create_directories(folder);
        blocker.block(folder);
        auto log = NewRun();

        const CpuLogOutcome failed = log->LogCPUUsage("CPU ALL", 95, 95, 90, now);
        // The warning plays even when the record cannot be written; only Error tells of the
        // failure.
        EXPECT_TRUE(failed.PlayWarning);
        ASSERT_TRUE(failed.Error);
        EXPECT_NE(failed.Error->find("CPULog.txt"), std::string::npos);
        const CpuLogOutcome again = log->LogCPUUsage("CPU ALL", 95, 95, 90, now);
        EXPECT_TRUE(again.PlayWarning);
        // The same failure a second time gives no error, so it is reported once. Records stays 0
        // because nothing was written.
        EXPECT_FALSE(again.Error);
        EXPECT_EQ(log->Records(), 0u);

        fs::remove_all(folder / "tmp");
        fs::create_directories(folder / "tmp");
        // With tmp a folder again, the next record goes through and is preceded by a header, since
        // this run had written none yet.
        EXPECT_FALSE(log->LogCPUUsage("CPU ALL", 95, 95, 90, now).Error);
        EXPECT_EQ(log->Records(), 5u);
        EXPECT_EQ(Contents(),
                  Header() + "2024.03.15 14:30:05: CPU ALL usage exceeded 90% Value:95.00 Max:95.00\r\n");

        // After a working write a new failure is reported again.
        blocker.block(folder);
        EXPECT_TRUE(log->LogCPUUsage("CPU ALL", 95, 95, 90, now).Error);
        // The failed write adds nothing, so Records stays at 5.
        EXPECT_EQ(log->Records(), 5u);
    }
}

TEST(CpuLogThreshold, EachListItemIsItsOwnThreshold) {
    const auto items = CpuLogThresholdItems();
    // Nine items, the first 10 and the last 90; each index maps to the number its own item shows.
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items.front(), "10");
    EXPECT_EQ(items.back(), "90");
    for (int index = 0; index < static_cast<int>(items.size()); ++index)
        EXPECT_EQ(CpuLogThresholdPercent(index), std::stod(items[index])) << index;
    // A saved index outside the list is held to it.
    EXPECT_EQ(CpuLogThresholdPercent(-1), 10.0);
    EXPECT_EQ(CpuLogThresholdPercent(12), 90.0);
}

}  // namespace
}  // namespace korvane
