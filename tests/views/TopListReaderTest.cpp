#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"
#include "views/TopListReader.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using Fields = std::array<std::string, TopListFieldCount>;

TEST(SplitTopListLine, SevenFieldsWithTheRestOfTheLineInTheLast) {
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

TEST(TopListFilePath, OnlyRealFilePathsOfferFolderAndProperties) {
    TopListRow row;
    row.Fields[TopListPathField] = "  /usr/bin/app  ";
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

    static void Append(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
    }
    static std::vector<TopListRow> FullRead(const fs::path& path) {
        TopListReader fresh;
        fresh.Load(path);
        return fresh.Rows();
    }
};

TEST_F(TopListFile, SkipsTheHeaderAndNumbersTheRowsFromOne) {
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
    EXPECT_FALSE(reader.Load(folder / "TopList_20240302.csv"));
    EXPECT_TRUE(reader.Rows().empty());
    EXPECT_FALSE(reader.Load(folder / "no-such-folder" / "TopList_20240301.csv"));
    EXPECT_TRUE(reader.Rows().empty());
    fs::create_directories(folder / "TopList_20240303.csv");
    EXPECT_FALSE(reader.Load(folder / "TopList_20240303.csv"));
    EXPECT_TRUE(reader.Rows().empty());
}

TEST_F(TopListFile, ReadingOnlyWhatWasAppendedGivesTheRowsOfAFullRead) {
    // Each step appends these bytes and loads again; lines are cut anywhere, also inside CR LF.
    const char* steps[] = {
        "",  "DATE;PI", "D;...\r\n", "a;1;x;2;3;/p;4\r\n", "b;2;y;5", ";6;/q;r;7", "\r", "\nc;3\r\nd;4;z\r\n",
        "e", "",        "\r\n",
    };
    TopListReader reader;
    for (const char* bytes : steps) {
        Append(file, bytes);
        ASSERT_TRUE(reader.Load(file)) << bytes;
        EXPECT_EQ(reader.Rows(), FullRead(file)) << "after \"" << bytes << "\"";
    }
    ASSERT_EQ(reader.Rows().size(), 5u);
    EXPECT_EQ(reader.Rows()[1].Fields[5], "/q");
    EXPECT_EQ(reader.Rows()[1].Fields[6], "r;7");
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
    reader.Load(nextDay);
    EXPECT_EQ(reader.Rows(), FullRead(nextDay));
    reader.Load(file);
    EXPECT_EQ(reader.Rows(), FullRead(file));

    // Shorter, then as long but different: both are new files, not appended ones.
    fs::remove(file);
    Append(file, "H\r\nc;3\r\n");
    reader.Load(file);
    EXPECT_EQ(reader.Rows(), FullRead(file));
    fs::remove(file);
    Append(file, "H\r\nd;4\r\ne;5\r\nf;6\r\n");
    reader.Load(file);
    EXPECT_EQ(reader.Rows(), FullRead(file));
    EXPECT_EQ(reader.Rows().size(), 3u);
}

TEST(TopListTexts, FilePanelAndCaption) {
    EXPECT_EQ(TopListFilePanelText(fs::path("/k/csv/TopList_20240301.csv")), "File: TopList_20240301.csv");
    EXPECT_EQ(TopProcCaption(0), "Korvane - Top Processes History [0] records");
    EXPECT_EQ(TopProcCaption(12), "Korvane - Top Processes History [12] records");
}

}  // namespace
}  // namespace korvane
