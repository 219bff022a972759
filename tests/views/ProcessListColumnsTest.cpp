/*
 * Tests how the process list's hidden columns are read from, checked against and saved as lines of
 * the form 'Hidden=N'. ParseProcessListColumns and ProcessListColumnsLines must round-trip.
 * SetHidden and CanHide keep at least one column shown. LoadProcessListColumns reports through
 * MayWrite whether its file may be saved over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/TextFile.h"
#include "support/TempFolder.h"
#include "views/ProcessListColumns.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Indices of the hidden columns in ascending order, for comparing with the expected lists.
std::vector<int> HiddenOf(const ProcessListColumns& columns) {
    std::vector<int> hidden;
    for (int column = 0; column < ProcessListColumnCount; ++column)
        if (columns.Hidden[static_cast<std::size_t>(column)]) hidden.push_back(column);
    return hidden;
}

// The file's lines: known columns only, and one column always stays in view.
TEST(ProcessListColumns, ReadsTheHiddenColumnsAndNothingElse) {
    // Blanks around a line are dropped and a repeated line counts once. Numbers out of range, text
    // after the digits, other keys and a lowercase key are ignored. Of all ten columns listed, the
    // last stays shown.
    const struct {
        std::vector<std::string> lines;
        std::vector<int> hidden;
    } cases[] = {
        {{}, {}},
        {{"Hidden=7", "Hidden=9"}, {7, 9}},
        {{" Hidden=8 ", "Hidden=8"}, {8}},
        {{"Hidden=10", "Hidden=-1", "Hidden=x", "Hidden=", "Hidden=3x", "Shown=2", "hidden=4"}, {}},
        {{"Hidden=0", "Hidden=1", "Hidden=2", "Hidden=3", "Hidden=4", "Hidden=5", "Hidden=6", "Hidden=7",
          "Hidden=8", "Hidden=9"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        const ProcessListColumns columns = ParseProcessListColumns(c.lines);
        EXPECT_EQ(HiddenOf(columns), c.hidden) << testing::PrintToString(c.lines);
        EXPECT_EQ(HiddenOf(ParseProcessListColumns(ProcessListColumnsLines(columns))), c.hidden)
            << "the lines written read back the same";
    }
}

TEST(ProcessListColumns, TheLastColumnInViewCannotBeHidden) {
    ProcessListColumns columns;
    // Hiding every column in turn leaves column 9 shown, since it is the last one in view when its
    // turn comes.
    for (int column = 0; column < ProcessListColumnCount; ++column) columns.SetHidden(column, true);
    EXPECT_EQ(HiddenOf(columns), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(columns.CanHide(9));
    EXPECT_TRUE(columns.CanHide(3)) << "an already hidden column stays hideable";
    columns.SetHidden(3, false);
    EXPECT_TRUE(columns.CanHide(9));
    // A column number past the end can never be hidden.
    EXPECT_FALSE(columns.CanHide(ProcessListColumnCount));
}

// The choice survives a restart in its own file, rewritten whole; a file that exists but cannot
// be read is never written over.
TEST(ProcessListColumns, KeptInItsOwnFile) {
    test::TempFolder folder;
    // With no file yet, the defaults are used and saving is allowed.
    ProcessListColumnsRead read = LoadProcessListColumns(folder);
    EXPECT_TRUE(read.MayWrite);
    EXPECT_TRUE(HiddenOf(read.Columns).empty());

    read.Columns.SetHidden(8, true);
    read.Columns.SetHidden(2, true);
    ASSERT_TRUE(SaveProcessListColumns(folder, read.Columns));
    // The lines list the columns in ascending order, whatever order they were hidden in.
    EXPECT_EQ(ReadLines(folder / ProcessListColumnsFileName),
              (std::vector<std::string>{"Hidden=2", "Hidden=8"}));
    EXPECT_EQ(HiddenOf(LoadProcessListColumns(folder).Columns), (std::vector<int>{2, 8}));

    fs::remove(folder / ProcessListColumnsFileName);
    fs::create_directory(folder / ProcessListColumnsFileName);  // there, and not readable as a file
    const ProcessListColumnsRead unreadable = LoadProcessListColumns(folder);
    // MayWrite is false, so the directory is not replaced, and all columns fall back to shown.
    EXPECT_FALSE(unreadable.MayWrite);
    EXPECT_TRUE(HiddenOf(unreadable.Columns).empty());
}

}  // namespace
}  // namespace korvane
