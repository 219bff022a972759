/*
 * Tests the daily top-list CSV. SplitTopListLine turns one line into its fields, and
 * FormatTopListLine and the proc-cache export write text that CsvField quotes and SplitCsvLine
 * reads back. TopListReader loads a day's file into numbered rows, and one reader is loaded again
 * and again as the file grows. Each such load must give the rows a fresh reader would, while
 * another path or a replaced file is read from the start. Cells longer than TopListCellMaxBytes
 * are cut at a character boundary and marked with '...'.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/CsvText.h"
#include "processes/ProcessBars.h"
#include "processes/TopList.h"
#include "support/TempFolder.h"
#include "views/ProcCacheExport.h"
#include "views/TopListReader.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using Fields = std::array<std::string, TopListFieldCount>;

TEST(SplitTopListLine, SevenFieldsWithTheRestOfTheLineInTheLast) {
    // The split stops after six separators, so the last field takes the rest of the line. Missing
    // fields are empty, and a trailing ';' gives an empty last field.
    const struct {
        const char* line;
        Fields fields;
    } cases[] = {
        {"2024.03.01 10:00:00;42;app;1024;1.50;/usr/bin/app;37",
         {"2024.03.01 10:00:00", "42", "app", "1024", "1.50", "/usr/bin/app", "37"}},
        // A ";" inside the path moves the rest of the path into the system load column.
        {"d;1;odd;2;0.10;/opt/a;b/odd;12", {"d", "1", "odd", "2", "0.10", "/opt/a", "b/odd;12"}},
        {"d;1;app", {"d", "1", "app", "", "", "", ""}},
        {"no separator", {"no separator", "", "", "", "", "", ""}},
        {"", {}},
        {"d;1;n;2;3;[System Process];", {"d", "1", "n", "2", "3", "[System Process]", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitTopListLine(c.line), c.fields) << c.line;
}

// Names and paths from outside, as a process can choose them: each goes through every CSV writer
// and comes back from the reader as the same text, with line breaks as blanks.
struct HostileText {
    // The case name, used for the generated test name and by PrintTo.
    const char* Name;
    std::string Text;
    std::string ReadBack;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const HostileText& c, std::ostream* os) { *os << c.Name; }

class CsvRoundTrip : public testing::TestWithParam<HostileText> {};

TEST_P(CsvRoundTrip, TopListAndProcCacheReadBackTheirFields) {
    const HostileText& c = GetParam();
    const DateTime now = EncodeDateTime({2026, 12, 15, 12, 10, 34});
    // The working set of 2048 KB is given in bytes. The 25.00 expected below is 2048 as a share of
    // 8192, with two decimals.
    const TopListEntry entry{"10581", c.Text, 2048 * 1024, "/opt/" + c.Text, 8192, 37};
    const std::string line = FormatTopListLine(entry, now, NumberSeparators{});
    // CR and LF must not reach the line, or one entry would read back as two rows.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    const Fields fields = SplitTopListLine(line);
    // The date comes from 'now', and name and path come back unquoted, with line breaks as blanks.
    EXPECT_EQ(fields, (Fields{"2026.12.15 12:10:34", "10581", c.ReadBack, "2048", "25.00",
                              "/opt/" + c.ReadBack, "37"}))
        << line;

    ProcessBarTable bars;
    const int slot = bars.CreateBarObjects(10581, c.Text, now);
    bars.SetPathHint(slot, "/opt/" + c.Text);
    // A header line plus one line for the single slot.
    const std::vector<std::string> cache = ProcCacheLines(bars);
    ASSERT_EQ(cache.size(), 2u);
    const std::vector<std::string> cacheFields = SplitCsvLine(cache[1], 8);
    ASSERT_EQ(cacheFields.size(), 8u) << cache[1];
    // Fields 4 and 5 are the image name and path, as in the export header.
    EXPECT_EQ(cacheFields[4], c.ReadBack);
    EXPECT_EQ(cacheFields[5], "/opt/" + c.ReadBack);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CsvRoundTrip,
    testing::Values(HostileText{"Plain", "hogA", "hogA"},
                    HostileText{"Separators", "semi;colon;name", "semi;colon;name"},
                    HostileText{"OnlyASeparator", ";", ";"},
                    HostileText{"Quotes", "say \"hi\"", "say \"hi\""},
                    HostileText{"QuotedWhole", "\"q\"", "\"q\""}, HostileText{"OneQuote", "\"", "\""},
                    HostileText{"QuotesAndSeparators", "a;\"b\";c", "a;\"b\";c"},
                    HostileText{"CarriageReturn", "cr\rname", "cr name"},
                    HostileText{"LineFeed", "lf\nname;x", "lf name;x"},
                    HostileText{"Markup", "<h1>BIG<i>html", "<h1>BIG<i>html"}, HostileText{"Empty", "", ""}),
    [](const testing::TestParamInfo<HostileText>& info) { return std::string(info.param.Name); });

TEST(CsvText, FieldsWithoutSeparatorOrQuoteAreWrittenAsBefore) {
    // 838860 KB as a share of 8388608 is 10.00.
    const TopListEntry entry{"300", "firefox", 838860 * 1024, "/usr/lib/firefox/firefox", 8388608, 9};
    EXPECT_EQ(FormatTopListLine(entry, EncodeDateTime({2026, 12, 15, 12, 10, 34}), NumberSeparators{}),
              "2026.12.15 12:10:34;300;firefox;838860;10.00;/usr/lib/firefox/firefox;9");
    // Only a field holding ';' or a quote is quoted, and quotes inside it are doubled.
    EXPECT_EQ(CsvField("semi;colon"), "\"semi;colon\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    // A quoted field with something after its closing quote keeps it, and a line with fewer fields
    // gives fewer.
    EXPECT_EQ(SplitCsvLine("\"a;b\"c;d", 5), (std::vector<std::string>{"a;bc", "d"}));
    EXPECT_EQ(SplitCsvLine("\"open;x", 5), (std::vector<std::string>{"open;x"}));
}

// A damaged file (megabytes in one name, or the NUL bytes a crash can leave) shows readable cells.
TEST(SplitTopListLine, CutsACellToAReadableLengthAtACharacterBoundary) {
    // 3 MB of one character in the name field; the fields after it must still be found.
    const std::string huge(3 << 20, 'x');
    const Fields fields = SplitTopListLine("d;1;" + huge + ";2;0.10;/p;7");
    EXPECT_EQ(fields[2], std::string(TopListCellMaxBytes, 'x') + "...");
    EXPECT_EQ(fields[3], "2");
    EXPECT_EQ(fields[6], "7");

    // 'x' plus 600 two-byte characters makes 1201 bytes.
    std::string accented = "x";
    for (int i = 0; i < 600; ++i) accented += "\xC3\xA9";  // é, two bytes each, the cut falls inside one
    const Fields cut = SplitTopListLine("d;1;" + accented);
    // A cut inside a character backs off one byte, to the boundary, before '...' is added.
    EXPECT_EQ(cut[2], accented.substr(0, TopListCellMaxBytes - 1) + "...");
    // A cell of exactly TopListCellMaxBytes is kept whole, with no '...'.
    EXPECT_EQ(SplitTopListLine("d;1;" + accented.substr(0, TopListCellMaxBytes))[2],
              accented.substr(0, TopListCellMaxBytes));
}

TEST(TopListFilePath, OnlyRealFilePathsOfferFolderAndProperties) {
    TopListRow row;
    row.Fields[TopListPathField] = "  /usr/bin/app  ";
    // Blanks around the path are trimmed. A Windows path counts as a file too; a bracketed name
    // does not.
    EXPECT_EQ(TopListFilePath(row), "/usr/bin/app");
    row.Fields[TopListPathField] = "C:\\Windows\\app.exe";
    EXPECT_EQ(TopListFilePath(row), "C:\\Windows\\app.exe");
    row.Fields[TopListPathField] = "[System Process]";
    EXPECT_EQ(TopListFilePath(row), std::nullopt);
}

// A day's file in a temporary folder, written byte by byte as the test says.
struct TopListFile : ::testing::Test {
    test::TempFolder folder;
    fs::path file = folder / "TopList_20240301.csv";

    // Opens in binary append mode each time, so the bytes, CR LF included, land exactly as given.
    static void Append(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
    }
    // The reference result: a reader that has never seen the file.
    static std::vector<TopListRow> FullRead(const fs::path& path) {
        TopListReader fresh;
        fresh.Load(path);
        return fresh.Rows();
    }
};

TEST_F(TopListFile, SkipsTheHeaderAndNumbersTheRowsFromOne) {
    // The first line is the header; the blank line and the line with non-UTF-8 bytes still become
    // rows 2 and 3.
    Append(file, "DATE;PID\r\na;1;x;2;3;/p;4\r\n\r\nb;\xff\xfe;y\r\n");
    TopListReader reader;
    ASSERT_TRUE(reader.Load(file));
    ASSERT_EQ(reader.Rows().size(), 3u);
    EXPECT_EQ(reader.Rows()[0].Number, 1);
    EXPECT_EQ(reader.Rows()[0].Fields[6], "4");
    EXPECT_EQ(reader.Rows()[1].Fields, Fields{});  // an empty line is still a row
    EXPECT_EQ(reader.Rows()[2].Number, 3);
    EXPECT_EQ(reader.Rows()[2].Fields[1], "\xff\xfe");  // bytes come through unchanged
}

TEST_F(TopListFile, AMissingFileOrFolderGivesNoRows) {
    TopListReader reader;
    Append(file, "H\r\na;1\r\n");
    ASSERT_TRUE(reader.Load(file));
    // A failed load also clears the rows kept from the earlier successful one.
    EXPECT_FALSE(reader.Load(folder / "TopList_20240302.csv"));
    EXPECT_TRUE(reader.Rows().empty());
    EXPECT_FALSE(reader.Load(folder / "no-such-folder" / "TopList_20240301.csv"));
    EXPECT_TRUE(reader.Rows().empty());
    fs::create_directories(folder / "TopList_20240303.csv");
    // A directory under the file's name fails the same way.
    EXPECT_FALSE(reader.Load(folder / "TopList_20240303.csv"));
    EXPECT_TRUE(reader.Rows().empty());
}

TEST_F(TopListFile, ReadingOnlyWhatWasAppendedGivesTheRowsOfAFullRead) {
    // Each step appends these bytes and loads again; lines are cut anywhere, also inside CR LF.
    const char* steps[] = {
        "",  "DATE;PI", "D;...\r\n", "a;1;x;2;3;/p;4\r\n", "b;2;y;5", ";6;/q;r;7", "\r", "\nc;3\r\nd;4;z\r\n",
        "e", "",        "\r\n",
    };
    // One reader throughout, compared after every step with a fresh full read.
    TopListReader reader;
    for (const char* bytes : steps) {
        Append(file, bytes);
        ASSERT_TRUE(reader.Load(file)) << bytes;
        EXPECT_EQ(reader.Rows(), FullRead(file)) << "after \"" << bytes << "\"";
    }
    ASSERT_EQ(reader.Rows().size(), 5u);
    // 'b;2;y;5' and ';6;/q;r;7' are joined across two appends: the path is '/q', and the rest of
    // the line, 'r;7', goes in the last field.
    EXPECT_EQ(reader.Rows()[1].Fields[5], "/q");
    EXPECT_EQ(reader.Rows()[1].Fields[6], "r;7");
    // 'e' had no line end until the last step and is still the fifth row.
    EXPECT_EQ(reader.Rows()[4].Fields[0], "e");
}

TEST_F(TopListFile, ALastLineWithoutItsEndIsShownAndReadAgainWhenCompleted) {
    Append(file, "H\r\na;1\r\nb;2;hal");
    TopListReader reader;
    reader.Load(file);
    ASSERT_EQ(reader.Rows().size(), 2u);
    EXPECT_EQ(reader.Rows()[1].Fields[2], "hal");
    Append(file, "f;9\r\n");
    reader.Load(file);
    // Still two rows: the completed line replaces the partial row instead of adding one.
    ASSERT_EQ(reader.Rows().size(), 2u);
    EXPECT_EQ(reader.Rows()[1].Fields[2], "half");
    EXPECT_EQ(reader.Rows()[1].Fields[3], "9");
}

TEST_F(TopListFile, AnotherDayOrAReplacedFileIsReadFromTheStart) {
    const fs::path nextDay = folder / "TopList_20240302.csv";
    Append(file, "H\r\na;1\r\nb;2\r\n");
    Append(nextDay, "H\r\nz;9\r\n");
    TopListReader reader;
    reader.Load(file);
    // Another path is read from its start, not from where the previous file ended.
    reader.Load(nextDay);
    EXPECT_EQ(reader.Rows(), FullRead(nextDay));
    reader.Load(file);
    EXPECT_EQ(reader.Rows(), FullRead(file));

    // Shorter, then as long but different: both are new files, not appended ones.
    fs::remove(file);
    Append(file, "H\r\nc;3\r\n");
    reader.Load(file);
    // The replacement is shorter than what was already read, so it is read from the start.
    EXPECT_EQ(reader.Rows(), FullRead(file));
    fs::remove(file);
    // This file is 18 bytes, more than the 8 read before, but its start differs from those 8
    // bytes. Reading only the new bytes would wrongly keep row 'c'.
    Append(file, "H\r\nd;4\r\ne;5\r\nf;6\r\n");
    reader.Load(file);
    EXPECT_EQ(reader.Rows(), FullRead(file));
    EXPECT_EQ(reader.Rows().size(), 3u);
}

TEST(TopListReaderLongLines, ShowsCutCellsOfLinesOfAnyLength) {
    const test::TempFolder folder;
    const fs::path file = folder / "TopList_20240301.csv";
    // A 5 MB name, a normal line, then 1 MB of NUL bytes with no line end.
    std::ofstream(file, std::ios::binary)
        << "H\r\na;1;" << std::string(5 << 20, 'n') << ";2;3;/p;4\r\nb;2;ok\r\n"
        << std::string(1 << 20, '\0');
    TopListReader reader;
    ASSERT_TRUE(reader.Load(file));
    ASSERT_EQ(reader.Rows().size(), 3u);
    EXPECT_EQ(reader.Rows()[0].Fields[2], std::string(TopListCellMaxBytes, 'n') + "...");
    EXPECT_EQ(reader.Rows()[0].Fields[6], "4");
    EXPECT_EQ(reader.Rows()[1].Fields[2], "ok");
    // The NUL run is a third row, its first cell cut like any long one.
    EXPECT_EQ(reader.Rows()[2].Fields[0], std::string(TopListCellMaxBytes, '\0') + "...");

    // The NUL line is the writer's unfinished line: completed, it is read again as it now stands.
    std::ofstream(file, std::ios::binary | std::ios::app) << ";9\r\nc;3\r\n";
    ASSERT_TRUE(reader.Load(file));
    ASSERT_EQ(reader.Rows().size(), 4u);
    EXPECT_EQ(reader.Rows()[2].Fields[1], "9");
    EXPECT_EQ(reader.Rows()[3].Fields[0], "c");
    TopListReader fresh;
    fresh.Load(file);
    EXPECT_EQ(reader.Rows(), fresh.Rows());

    // Huge quoted fields, cut at either quote of a doubled pair: the fields after them are found.
    std::string pairs;
    // Inside the quoted field each '"";' decodes to a quote and a ';', so 1M of them make a field
    // far over the cell limit.
    for (int i = 0; i < (1 << 20); ++i) pairs += "\"\";";
    std::ofstream(file, std::ios::binary | std::ios::app) << "d;1;\"" << pairs << "\";2;0.1;/p;7\r\n"
                                                          << "d;2;\"x" << pairs << "\";3;0.2;/q;8\r\n";
    ASSERT_TRUE(reader.Load(file));
    ASSERT_EQ(reader.Rows().size(), 6u);
    for (const std::size_t row : {4u, 5u}) {
        const Fields& fields = reader.Rows()[row].Fields;
        EXPECT_EQ(fields[2].substr(0, 4), row == 4 ? "\";\";" : "x\";\"");
        // TopListCellMaxBytes of content plus the three characters of '...'.
        EXPECT_EQ(fields[2].size(), TopListCellMaxBytes + 3);
        EXPECT_EQ(fields[3], row == 4 ? "2" : "3");
        EXPECT_EQ(fields[6], row == 4 ? "7" : "8");
    }
}

TEST(TopListTexts, FilePanelAndCaption) {
    // Only the file name is shown, not its folder.
    EXPECT_EQ(TopListFilePanelText(fs::path("/k/csv/TopList_20240301.csv")), "File: TopList_20240301.csv");
    EXPECT_EQ(TopProcCaption(0), "Korvane - Top Processes History [0] records");
    EXPECT_EQ(TopProcCaption(12), "Korvane - Top Processes History [12] records");
}

}  // namespace
}  // namespace korvane
