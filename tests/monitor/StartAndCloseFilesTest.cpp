#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "common/TextFile.h"
#include "detection/DetectedEventLog.h"
#include "monitor/MonitorTable.h"
#include "monitor/StartupQuestions.h"
#include "monitor/WorkingFolders.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// A fresh program folder under the system's temporary folder.
struct ProgramFolderFixture : ::testing::Test {
    test::TempFolder folder;
    void SetUp() override { EXPECT_EQ(CreateWorkingFolders(folder), std::nullopt); }
    void WriteFile(const fs::path& relative, std::string_view bytes) {
        std::ofstream(folder / relative, std::ios::binary) << bytes;
    }
};

TEST_F(ProgramFolderFixture, WorkingFoldersAreCreatedAndAnExistingOneIsKept) {
    for (const char* name : {"tmp", "csv", "log", "ext"})
        EXPECT_TRUE(fs::is_directory(folder / name)) << name;
    WriteFile("csv/keep.csv", "x");
    EXPECT_EQ(CreateWorkingFolders(folder), std::nullopt);
    EXPECT_TRUE(fs::exists(folder / "csv/keep.csv"));
    // A file where a folder belongs is left alone and told; nothing throws.
    fs::remove_all(folder / "ext");
    WriteFile("ext", "not a folder");
    const std::optional<std::string> told = CreateWorkingFolders(folder);
    EXPECT_TRUE(fs::is_regular_file(folder / "ext"));
    ASSERT_TRUE(told);
    EXPECT_EQ(told->rfind("Could not create the folder " + Utf8FromPath(folder / "ext") + ": ", 0), 0u)
        << *told;
}

// What a write killed between writing and renaming leaves is removed at start once it is stale;
// a write of another instance under way and everything else stays.
TEST_F(ProgramFolderFixture, StaleTemporariesOfTheAtomicWriterAreRemoved) {
    const auto aged = [this](const char* relative) {
        WriteFile(relative, "partial");
        fs::last_write_time(folder / relative, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    const char* stale[] = {"settings.ini.tmp-Ab12Cd", "tmp/Detected.dat.tmp-xyz789",
                           "csv/ProcList.csv.tmp-QQQQQQ"};
    for (const char* name : stale) aged(name);
    WriteFile("tmp/DetectedLog.txt.tmp-fresh1", "being written now");
    aged("tmp/notes.tmp-abc");  // not the writer's six letters
    aged("tmp/Detected.dat");   // a stored file itself
    aged("tmp/.tmp-abcdef");    // no name before the mark
    fs::create_directory(folder / "tmp/dir.tmp-abcdef");

    RemoveStaleTemporaryFiles(folder);
    for (const char* name : stale) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const char* name : {"tmp/DetectedLog.txt.tmp-fresh1", "tmp/notes.tmp-abc", "tmp/Detected.dat",
                             "tmp/.tmp-abcdef", "tmp/dir.tmp-abcdef"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
}

TEST_F(ProgramFolderFixture, OversizedCheckedListIsDeleted) {
    const struct {
        std::size_t bytes;
        bool deleted;
    } cases[] = {{1640000, true}, {1639999, false}, {1700000, true}, {0, false}};
    for (const auto& c : cases) {
        WriteFile("tmp/AVCheck.dat", std::string(c.bytes, '\0'));
        EXPECT_EQ(DeleteOversizedAVCheck(folder), c.deleted) << c.bytes;
        EXPECT_EQ(fs::exists(folder / "tmp/AVCheck.dat"), !c.deleted) << c.bytes;
    }
    fs::remove(folder / "tmp/AVCheck.dat");
    EXPECT_FALSE(DeleteOversizedAVCheck(folder));
}

TEST_F(ProgramFolderFixture, EventLogStartCasesAndWriteBackAtClose) {
    const auto header = DetectedEventLog::HeaderLines();
    ASSERT_EQ(header.size(), 3u);
    EXPECT_EQ(header[0], std::string(79, '-'));
    EXPECT_EQ(header[1], " KORVANE - PROCESS DETECTION LOG FILE");

    {  // neither file: the header lines
        DetectedEventLog log;
        log.StartEventLog(folder, 45366.5);
        EXPECT_EQ(log.Lines(), header);
        ASSERT_TRUE(log.SaveEventLog(folder));
        EXPECT_EQ(ReadLines(folder / "tmp/DetectedLog.txt"), header);
    }
    {  // only the log: it belonged to a lost cache and goes; the empty list is written back
        DetectedEventLog log;
        log.StartEventLog(folder, 45366.5);
        EXPECT_FALSE(fs::exists(folder / "tmp/DetectedLog.txt"));
        EXPECT_TRUE(log.Lines().empty());
        ASSERT_TRUE(log.SaveEventLog(folder));
        EXPECT_EQ(fs::file_size(folder / "tmp/DetectedLog.txt"), 0u);
    }
    WriteFile("tmp/Detected.dat", "records");
    {  // both: the log's lines, the last one selected, written back with CR LF
        WriteFile("tmp/DetectedLog.txt", "first\r\nsecond\nthird");
        DetectedEventLog log;
        log.StartEventLog(folder, 45366.5);
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"first", "second", "third"}));
        EXPECT_EQ(log.SelectedIndex(), 2);
        log.Append("fourth");
        ASSERT_TRUE(log.SaveEventLog(folder));
        std::ifstream in(folder / "tmp/DetectedLog.txt", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                  "first\r\nsecond\r\nthird\r\nfourth\r\n");
    }
    {  // only the cache: the list stays empty
        fs::remove(folder / "tmp/DetectedLog.txt");
        DetectedEventLog log;
        log.StartEventLog(folder, 45366.5);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(log.SelectedIndex(), -1);
    }
}

// A log longer than is held in memory keeps every line: the file is set aside whole under a dated
// name, the end of it is loaded with a notice of where the rest is, and what is written back is
// only what was loaded.
TEST_F(ProgramFolderFixture, AnOverlongEventLogIsSetAsideAndItsEndLoaded) {
    WriteFile("tmp/Detected.dat", "records");
    std::string text;
    for (int i = 0; text.size() <= DetectedLogLimitBytes + 1000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    const std::string lastLine = "line " + std::to_string(std::count(text.begin(), text.end(), '\n') - 1);
    WriteFile("tmp/DetectedLog.txt", text);

    const DateTime now = 45366.5;
    DetectedEventLog log;
    EXPECT_EQ(log.StartEventLog(folder, now), std::nullopt);
    const std::string archive = "DetectedLog-" + FormatDateTime("yyyymmdd-hhnnss", now) + ".txt";
    EXPECT_EQ(fs::file_size(folder / "tmp" / archive), text.size()) << "the whole file is kept";
    const auto& lines = log.Lines();
    ASSERT_GT(lines.size(), 4u);
    EXPECT_LT(lines.size(), text.size() / 8);
    EXPECT_EQ(lines[lines.size() - 4], lastLine);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              DetectedEventLog::NoticeLines(" EARLIER LINES OF THIS LOG ARE IN tmp/" + archive));
    EXPECT_TRUE(lines.front().starts_with("line ")) << "the first line loaded is a whole one";
    EXPECT_EQ(log.SelectedIndex(), static_cast<int>(lines.size()) - 1);
    ASSERT_TRUE(log.SaveEventLog(folder));
    EXPECT_LE(fs::file_size(folder / "tmp/DetectedLog.txt"), DetectedLogLimitBytes / 2 + 1000)
        << "the log has room to grow before it is set aside again";
}

TEST(MonitorTable, KeepsTheFirstFiveMonitors) {
    std::vector<MonitorInfo> monitors;
    for (int i = 0; i < 7; ++i) monitors.push_back({1000 + i, 800, i == 2});
    const auto table = FillMonitorTable(monitors);
    EXPECT_EQ(table.MonitorCount, 7);
    EXPECT_EQ(table.StoredCount(), 5u);
    EXPECT_EQ(table.Entries[4].Width, 1004);
    EXPECT_TRUE(table.Entries[2].Primary);
    EXPECT_EQ(MultipleMonitorsHint(3), "Multiple [3] monitors detected!");
    EXPECT_EQ(FillMonitorTable({{1920, 1080, true}}).StoredCount(), 1u);
}

TEST(InvitationFor, DrawsChooseTheQuestion) {
    const struct {
        int r;
        const char* start;
    } cases[] = {{99, "Would you like to visit the Official page"},
                 {90, "Would you like to visit the Official page"},
                 {79, "Would you like to visit the Twitter page"},
                 {70, "Would you like to visit the Twitter page"},
                 {69, "Would you like to visit the Facebook page"},
                 {60, "Would you like to visit the Facebook page"},
                 {89, nullptr},
                 {59, nullptr},
                 {0, nullptr}};
    for (const auto& c : cases) {
        const auto invitation = InvitationFor(c.r);
        if (!c.start) {
            EXPECT_FALSE(invitation) << c.r;
        } else {
            ASSERT_TRUE(invitation) << c.r;
            EXPECT_EQ(std::string(invitation->Question).rfind(c.start, 0), 0u) << c.r;
        }
    }
}

}  // namespace
}  // namespace korvane
