/*
 * Checks how the detected-process cache is shown and exported. RebuildDetectedList turns a
 * DetectedCache into text rows and an active count, CompareDetectedRows orders rows by column, and
 * ViewWidths sets column widths per view. SearchEventLog finds text in event-log lines,
 * ExportDetectedList writes a dated CSV file, and MakeDetectedDetails builds the detail texts for
 * one row. The cache is filled directly, and the platform, clock and fingerprints are test
 * doubles, so sizes, dates and hashes are fixed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/TextFile.h"
#include "detection/DetectedList.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

TDetectedProcData Record(const std::string& name, const std::string& path, std::int32_t memMax = 0) {
    TDetectedProcData record;
    record.Name = name;
    record.Path = path;
    record.MemMaxKB = memMax;
    return record;
}

std::vector<std::string> ColumnOf(const std::vector<DetectedRow>& rows, int column) {
    std::vector<std::string> cells;
    for (const auto& row : rows) cells.push_back(row.Cells[static_cast<std::size_t>(column)]);
    return cells;
}

// Keeps equal rows in their order; tag 1 orders descending and -1 ascending, as the checks below
// show.
void Sort(std::vector<DetectedRow>& rows, int column, int tag) {
    std::stable_sort(rows.begin(), rows.end(), [&](const DetectedRow& a, const DetectedRow& b) {
        return CompareDetectedRows(a, b, column, tag) < 0;
    });
}

// The list starts newest first; a first click on a number column sorts it ascending as numbers.
TEST(DetectedListRules, RowsAndNumbersSortAsNumbersTextsIgnoringCase) {
    DetectedCache cache;
    cache.AddDetected(Record("beta", "/b", 1000));
    cache.AddDetected(Record("Alpha", "/a", 900));
    cache.AddDetected(Record("gamma", "/g", 20));
    for (int i = 0; i < 8; ++i)
        cache.AddDetected(Record("p" + std::to_string(i), "/p" + std::to_string(i), 5));
    std::int32_t maxActivity = 0;
    auto rows = RebuildDetectedList(cache, 45000, maxActivity).Rows;

    // Column 0 holds the row number; compared as numbers, 11 ranks above 2, which a text
    // comparison would not give.
    Sort(rows, 0, 1);
    EXPECT_EQ(ColumnOf(rows, 0).front(), "11") << "ROW 11 before ROW 2: numbers, newest first";
    EXPECT_EQ(ColumnOf(rows, 0).back(), "1");
    // Column 8 holds the memory maximum: ascending puts 1000 last with 900 just before it.
    Sort(rows, 8, -1);
    EXPECT_EQ(ColumnOf(rows, 8).back(), "1000");
    EXPECT_EQ(ColumnOf(rows, 8)[rows.size() - 2], "900");
    Sort(rows, 8, 1);
    EXPECT_EQ(ColumnOf(rows, 8).front(), "1000");
    // Text columns ignore case, so "Alpha" precedes "beta".
    Sort(rows, 1, -1);
    EXPECT_EQ(ColumnOf(rows, 1)[0], "Alpha");
    EXPECT_EQ(ColumnOf(rows, 1)[1], "beta");
}

TEST(DetectedListRules, ViewsSetTheirColumnsAndKeepTheOthers) {
    std::array<int, DetectedListColumns> current{};
    current.fill(77);
    // Columns a view does not set keep their current width, 77 here; the columns it does set get
    // fixed widths, some of them 0.
    const auto compact = ViewWidths(DetectedView::Compact, current);
    EXPECT_EQ(compact[0], 77);
    EXPECT_EQ(compact[1], 77);
    EXPECT_EQ(compact[2], 500);
    EXPECT_EQ(compact[3], 0);
    EXPECT_EQ(compact[4], 77);
    EXPECT_EQ(compact[5], 77);
    EXPECT_EQ(compact[6], 90);
    EXPECT_EQ(compact[14], 0);
    const auto network = ViewWidths(DetectedView::Network, current);
    EXPECT_EQ(network[2], 0);
    EXPECT_EQ(network[9], 140);
    EXPECT_EQ(network[14], 140);
    const auto memory = ViewWidths(DetectedView::Memory, current);
    EXPECT_EQ(memory[7], 100);
    EXPECT_EQ(memory[8], 100);
    EXPECT_EQ(memory[2], 0);
}

// The search skips the first 26 characters of a line and wraps nothing by itself.
TEST(DetectedListRules, SearchStartsAtThe27thCharacter) {
    // The time stamp and " | " make a 22-character prefix, so the 26 skipped characters end after
    // "NEW ".
    const std::vector<std::string> lines = {
        std::string(79, '-'),
        "2024.03.15_14:30:05 | NEW PROCESS FOUND: notepad.exe",
        "2024.03.15_14:30:05 | EXE INFO ARCHIVED: notepad.exe",
        "2024.03.15_14:31:00 | NEW PROCESS FOUND: tool",
    };
    EXPECT_EQ(SearchEventLog(lines, "NEW PROCESS", 0), std::nullopt) << "the event word's start is skipped";
    EXPECT_EQ(SearchEventLog(lines, "PROCESS FOUND", 0), 1);
    EXPECT_EQ(SearchEventLog(lines, "Notepad.EXE", 0), 1) << "a name at the very end of a line is found";
    // The start index is the first line searched, inclusive; a start past the end finds nothing.
    EXPECT_EQ(SearchEventLog(lines, "notepad.exe", 2), 2);
    EXPECT_EQ(SearchEventLog(lines, "notepad.exe", 3), std::nullopt);
    EXPECT_EQ(SearchEventLog(lines, "tool", 3), 3);
    EXPECT_EQ(SearchEventLog(lines, "tool", 99), std::nullopt);
}

struct DetectedFilesFixture : ::testing::Test {
    test::TempFolder folder{"csv"};
    FakePlatform platform;
    // The fixed clock supplies the date in the export's file name and the time used as now.
    FixedClock clock{EncodeDateTime({2024, 3, 15, 14, 30, 5, 0})};
    DetectedCache cache;
};

// A file deleted after its detection: changed and gone in the list, the details from the archive.
TEST_F(DetectedFilesFixture, ADeletedFileIsChangedInTheListAndArchivedInTheDetails) {
    TDetectedProcData gone = Record("gone", "/opt/gone", 100);
    gone.DetectedSize = 5000;
    gone.VersionInfo.Archived = true;
    gone.VersionInfo.ArchivedAt = EncodeDateTime({2024, 1, 2, 3, 4, 5, 0});
    gone.VersionInfo.ProductName = "gone-product";
    gone.TcpLocalPorts = "80|";
    cache.AddDetected(gone);
    // The name holds the separator and a quote, and the path also a CR LF, to exercise CSV
    // quoting.
    TDetectedProcData here = Record("na;me\"x", "/usr/bin/na\r\nme;\"x");
    here.DetectedSize = 10;
    cache.AddDetected(here);
    // The record holds the path as its file can: the line break as blanks.
    platform.FileSizes["/usr/bin/na  me;\"x"] = 10;

    KnownFingerprints fingerprints;
    // Only /opt/gone has a known fingerprint, so only its row fills the SHA-256 column.
    fingerprints.byPath["/opt/gone"] = std::string(64, 'e');
    ASSERT_TRUE(ExportDetectedList(cache, platform, fingerprints, folder, clock.now));
    // The file name carries the clock's date as yyyymmdd.
    const auto lines = ReadLines(folder / "csv/DetectedList_20240315.csv");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 3u);
    EXPECT_EQ(
        (*lines)[0],
        "ROW;NAME;FULL IMAGE PATH;FIRST DETECTED;LAST DETECTED;DETECTED SIZE[B];CURRENT SIZE[B];SIZE CHANGED;"
        "RECENTLY ACTIVE;ACTIVITY INDEX;EXISTS;WORKING SET MEM. MIN[KB];WORKING SET MEM. MAX[KB];TCP LOCAL "
        "IPs;"
        "TCP LOCAL PORTS;TCP REMOTE IPs;TCP REMOTE PORTS;UDP IPs;UDP PORTS;SHA-256;");
    // For the deleted file, dates never set print as day 0, 1899.12.30; its current size of 0
    // differs from 5000, so SIZE CHANGED is YES, and EXISTS stays empty.
    EXPECT_EQ((*lines)[1],
              "1;gone;/opt/gone;1899.12.30 00:00:00;1899.12.30 00:00:00;5000;0;YES;;0;;0;100;;80|;;;;;" +
                  std::string(64, 'e') + ";");
    // Fields containing ";" or a quote are wrapped in quotes with inner quotes doubled; the
    // existing file matches its size, so SIZE CHANGED is empty and EXISTS is YES.
    EXPECT_EQ((*lines)[2],
              "2;\"na;me\"\"x\";\"/usr/bin/na  me;\"\"x\";1899.12.30 00:00:00;1899.12.30 00:00:00;10;10;;;0;"
              "YES;0;0;;;;;;;;")
        << "a name with the separator, quotes and line breaks stays one field of one line";

    std::int32_t maxActivity = 0;
    const auto rows = RebuildDetectedList(cache, clock.now, maxActivity).Rows;
    // Row 0 is the deleted file, so its details come from the archived version data.
    const DetectedDetails details =
        MakeDetectedDetails(rows[0], cache.Record(0), maxActivity, platform, {".", ","});
    EXPECT_EQ(details.SizeChanged, "") << "a missing file is not a changed one here";
    EXPECT_EQ(details.StillExists, "");
    EXPECT_EQ(details.QueryResult, "File not exists, info available only from archive");
    EXPECT_EQ(details.DataSource, "Archiving date: 2024.01.02 03:04:05");
    EXPECT_EQ(details.Version.ProductName, "gone-product");
    EXPECT_EQ(details.ActivityPercent, "0.00%") << "an index of 0 with a maximum of 0";
    // 100 KB is 102,400 bytes, or 0.098 MB rounded to 0.10; 5000 bytes is 4.88 KB and under 0.01
    // MB, with commas for thousands.
    EXPECT_EQ(details.MemMax, "0.00 GB | 0.10 MB | 100 KB (102,400 bytes)");
    EXPECT_EQ(details.DetectedSize, "0.00 MB | 4.88 KB (5,000 bytes)");
    EXPECT_EQ(details.Network[1], "80|");

    // A record with neither a file nor an archive, next to the existing file, for which the
    // platform gives no version text.
    cache.AddDetected(Record("bare", "/opt/bare"));
    const auto more = RebuildDetectedList(cache, clock.now, maxActivity).Rows;
    const auto bare = MakeDetectedDetails(more[2], cache.Record(2), maxActivity, platform, {".", ","});
    EXPECT_EQ(bare.QueryResult, "No info available at all");
    EXPECT_EQ(bare.DataSource, "No info in archive about the file");
    const auto live = MakeDetectedDetails(more[1], cache.Record(1), maxActivity, platform, {".", ","});
    EXPECT_EQ(live.QueryResult, platform.NoVersionText);
    EXPECT_EQ(live.StillExists, "YES");
    EXPECT_EQ(live.DataSource, "File");
}

TEST_F(DetectedFilesFixture, AnExportThatCannotBeWrittenFails) {
    // A plain file in place of the csv folder makes the export fail.
    fs::remove_all(folder / "csv");
    std::ofstream(folder / "csv") << "a file where the folder should be";
    EXPECT_FALSE(ExportDetectedList(cache, platform, KnownFingerprints{}, folder, clock.now));
}

TEST_F(DetectedFilesFixture, RebuildCountsTheRecentlyActiveAndKeepsTheLargestIndex) {
    const DateTime second = 1.0 / 86400;
    for (const char* name : {"a", "b", "c"}) cache.AddDetected(Record(name, std::string("/") + name));
    // Record a is seen now and b ten seconds earlier; at now plus one second only a falls within
    // the three-second window.
    cache.UpdateDetected(0, clock.now, 1);
    cache.UpdateDetected(1, clock.now - 10 * second, 1);
    std::int32_t maxActivity = 0;
    const auto fill = RebuildDetectedList(cache, clock.now + second, maxActivity);
    EXPECT_EQ(fill.ActiveCount, 1);
    EXPECT_EQ(ColumnOf(fill.Rows, 5), (std::vector<std::string>{"YES", "", ""}));
    // The caller's maxActivity ends at the largest activity index seen, 1.
    EXPECT_EQ(maxActivity, 1);
    cache.ClearDetectedCache();
    RebuildDetectedList(cache, clock.now, maxActivity);
    EXPECT_EQ(maxActivity, 1) << "never lowered";
    // The caption shows the record count in brackets.
    EXPECT_EQ(DetectedCaption(3), "Korvane - Detected Process List History [3] records");
}

}  // namespace
}  // namespace korvane
