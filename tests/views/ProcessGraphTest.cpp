/*
 * Tests the bar-graph view of process memory. A ProcessBarTable filled by MakeTable is laid out by
 * LayOutProcessBars into positioned GraphItems. GraphItemAt hit-tests those items, and
 * MakeGraphFigureTexts and GraphStatusText turn the layout into label texts. ProcessSelection is
 * checked in two roles: as the filter on which names are laid out when show-all is off, and as a
 * sorted, case-sensitive list saved to and loaded from a CR LF text file. ExportProcCache writes
 * every slot, stopped ones included, as a semicolon CSV under the csv folder, and the fixture
 * gives each file test its own temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/TextFile.h"
#include "common/TimeStampText.h"
#include "support/TempFolder.h"
#include "views/ProcCacheExport.h"
#include "views/ProcessGraph.h"
#include "views/ProcessSelection.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// One slot to create: its memory in KB, and whether the slot counts as active.
struct SlotSetup {
    std::uint32_t pid;
    const char* name;
    std::int64_t currentKB;
    std::int64_t maxKB;
    bool active;
};

// A table as the snapshot leaves it: heights from the KB values, the path as the bars' hint.
ProcessBarTable MakeTable(std::initializer_list<SlotSetup> setups) {
    ProcessBarTable table;
    for (const SlotSetup& setup : setups) {
        // Every slot gets the same detected time, 45000.5, which the CSV export test turns back
        // into text with TimeStampText to build its expected rows.
        const int slot = table.CreateBarObjects(setup.pid, setup.name, 45000.5);
        TProcessBar& bar = table.Slot(slot);
        bar.Active = setup.active;
        bar.CurrentKB = setup.currentKB;
        bar.MaxKB = setup.maxKB;
        // BarHeight takes bytes, so the KB are multiplied by 1024 first; the cast keeps the
        // product in 64 bits.
        bar.CurrentHeight = BarHeight(static_cast<std::uint64_t>(setup.currentKB) * 1024);
        bar.MaxHeight = BarHeight(static_cast<std::uint64_t>(setup.maxKB) * 1024);
        table.SetPathHint(slot, std::string("/usr/bin/") + setup.name);
    }
    return table;
}

// An expected item: its kind and top-left corner.
struct Placed {
    GraphItemKind kind;
    int x, y;
};

TEST(ProcessGraphLayout, PlacesTheShownSlotsAndSkipsInactiveOnes) {
    // 4 MB now after a 100 MB peak: a 16-pixel blue bar in front of an 80-pixel red one.
    const ProcessBarTable table = MakeTable(
        {{10, "firefox", 4096, 102400, true}, {11, "gone", 50000, 50000, false}, {12, "bash", 0, 0, true}});
    // Show-all is on, so the empty selection does not matter; with 500 passed in, both firefox
    // bars end at y 500 (420 + 80 and 484 + 16).
    const ProcessGraphLayout layout = LayOutProcessBars(table, true, ProcessSelection{}, 500);

    // The inactive 'gone' slot is skipped, and six items for each of the two shown slots give 12.
    ASSERT_EQ(layout.ShownCount, 2);
    ASSERT_EQ(layout.Items.size(), 12u);
    // Per slot the order is max bar, current bar, name, max label, current label, PID. Name and
    // max labels sit 30 and 18 pixels above the max bar's top. The current label sits 13 right of
    // and 2 above the current bar, and the PID label 3 left at y 500. Bash's zero-KB bars both
    // start at 491, in a column 90 pixels right of firefox's.
    const Placed expected[] = {
        {GraphItemKind::MaxBar, 10, 420},        {GraphItemKind::CurrentBar, 10, 484},
        {GraphItemKind::NameLabel, 10, 390},     {GraphItemKind::MaxLabel, 10, 402},
        {GraphItemKind::CurrentLabel, 23, 482},  {GraphItemKind::PIDLabel, 7, 500},
        {GraphItemKind::MaxBar, 100, 491},       {GraphItemKind::CurrentBar, 100, 491},
        {GraphItemKind::NameLabel, 100, 461},    {GraphItemKind::MaxLabel, 100, 473},
        {GraphItemKind::CurrentLabel, 113, 489}, {GraphItemKind::PIDLabel, 97, 500},
    };
    for (std::size_t i = 0; i < layout.Items.size(); ++i) {
        const GraphItem& item = layout.Items[i];
        EXPECT_EQ(item.Kind, expected[i].kind) << i;
        EXPECT_EQ(item.X, expected[i].x) << i;
        EXPECT_EQ(item.Y, expected[i].y) << i;
        // Slots are numbered from 1: firefox is 1, the skipped 'gone' 2, bash 3.
        EXPECT_EQ(item.Slot, i < 6 ? 1 : 3) << i;
    }
    EXPECT_EQ(layout.Items[0].Height, 80);
    EXPECT_EQ(layout.Items[1].Height, 16);
    EXPECT_EQ(layout.Items[1].Width, 10);
    EXPECT_EQ(layout.Items[2].Text, "firefox");
    EXPECT_EQ(layout.Items[3].Text, "102400 KB");
    EXPECT_EQ(layout.Items[4].Text, "4096 KB");
    EXPECT_EQ(layout.Items[11].Text, "[12]");
    EXPECT_EQ(layout.PanelGraphWidth, 180);
    EXPECT_EQ(layout.PanelAlignWidth, 188);
    // The totals cover shown slots only: bash adds 0 and the inactive slot's 50000 KB is left out.
    EXPECT_EQ(layout.VisibleCurrentKB, 4096);
    EXPECT_EQ(layout.VisibleMaxKB, 102400);

    // Every character 6 pixels wide, 12 high; the current bar lies in front of the peak bar.
    const auto width = [](std::string_view text) { return static_cast<int>(text.size()) * 6; };
    // Points to probe, each with the hint expected there.
    const struct {
        int x, y;
        const char* hint;  // nullptr: nothing there
    } hits[] = {
        {12, 430, "/usr/bin/firefox"},
        {19, 499, "/usr/bin/firefox"},
        {12, 395, "firefox - Detected: 2023.03.15 12:00:00"},
        {30, 485, "Actual Memory Working set"},
        {12, 405, "Maximum Memory Working set"},
        {10, 505, "Process Identifier"},
        {20, 430, nullptr},  // right of the bars
        {50, 300, nullptr},
    };
    // (30,485) lands in the current label, which starts at x 23 and is 42 pixels wide for the 7
    // characters of '4096 KB', spanning y 482 to 494. (20,430) misses because the 10-pixel bar at
    // x 10 covers x 10 to 19 only.
    for (const auto& hit : hits) {
        const GraphItem* item = GraphItemAt(layout, hit.x, hit.y, width, 12);
        if (!hit.hint) {
            EXPECT_EQ(item, nullptr) << hit.x << "," << hit.y;
        } else {
            ASSERT_NE(item, nullptr) << hit.x << "," << hit.y;
            EXPECT_EQ(item->Hint, hit.hint) << hit.x << "," << hit.y;
        }
    }
    // At (12,490) both firefox bars overlap, and the current bar is the one returned.
    EXPECT_EQ(GraphItemAt(layout, 12, 490, width, 12)->Kind, GraphItemKind::CurrentBar);
}

// With show-all off, a slot appears only when its name equals a selected name byte for byte: there
// is no case folding and no prefix match.
TEST(ProcessGraphLayout, ShowSelectedMatchesTheNameExactly) {
    const ProcessBarTable table =
        MakeTable({{4, "svchost.exe", 1024, 2048, true}, {5, "init", 512, 512, true}});
    const struct {
        std::vector<std::string> selected;
        int shown;
    } cases[] = {
        {{}, 0}, {{"SVCHOST.EXE"}, 0}, {{"svchost"}, 0}, {{"svchost.exe"}, 1}, {{"init", "svchost.exe"}, 2},
    };
    for (const auto& c : cases) {
        ProcessSelection selection;
        for (const std::string& name : c.selected) selection.Add(name);
        const ProcessGraphLayout layout = LayOutProcessBars(table, false, selection, 300);
        EXPECT_EQ(layout.ShownCount, c.shown) << testing::PrintToString(c.selected);
        // When no slot is shown, the panel width is left unset.
        EXPECT_EQ(layout.PanelGraphWidth.has_value(), c.shown > 0);
    }
}

TEST(ProcessGraphFigures, NothingShownStillShowsTheTableFigures) {
    const ProcessBarTable table = MakeTable({{4, "svchost.exe", 1024, 2048, true}});
    // Nothing is selected and show-all is off, so no slot is laid out.
    const ProcessGraphLayout layout = LayOutProcessBars(table, false, ProcessSelection{}, 300);
    ProcessFigures figures;
    // The value is shown as a whole number of MB, 1536, with '.' between the thousands under these
    // separators.
    figures.MaxSumKB = 1572863;          // 1535.999 MB
    figures.TheoreticalMaxKB = 2097152;  // 2048 MB
    const GraphFigureTexts texts = MakeGraphFigureTexts(layout, figures, NumberSeparators{",", "."});
    EXPECT_EQ(texts.LabelHMax, "1.536 MB");
    EXPECT_EQ(texts.LabelTMax, "2.048 MB");
    // The visible sums and count come from the empty layout, so they read zero while the table
    // figures above do not.
    EXPECT_EQ(texts.LabelHMax2, "0 MB");
    EXPECT_EQ(texts.LabelValue, "0 MB");
    EXPECT_EQ(texts.LabelVisible, "0");
    // A zero shown count gives the no-data text whatever the elapsed time.
    EXPECT_EQ(GraphStatusText(layout.ShownCount, 0.0), " No data to display ...");
}

TEST(ProcessGraphFigures, VisibleSumsAndLayoutTime) {
    const ProcessBarTable table = MakeTable({{1, "a", 1536, 3072, true}, {2, "b", 512, 1024, true}});
    const ProcessGraphLayout layout = LayOutProcessBars(table, true, ProcessSelection{}, 300);
    const GraphFigureTexts texts = MakeGraphFigureTexts(layout, ProcessFigures{}, NumberSeparators{});
    // Current 1536 + 512 = 2048 KB shows as 2 MB, and peaks 3072 + 1024 = 4096 KB as 4 MB.
    EXPECT_EQ(texts.LabelValue, "2 MB");
    EXPECT_EQ(texts.LabelHMax2, "4 MB");
    EXPECT_EQ(texts.LabelVisible, "2");
    // DateTime counts days, so 1.25 seconds is 1.25 / 86400 and prints as 01 seconds and 250
    // milliseconds.
    const DateTime oneSecondAndAQuarter = 1.25 / 86400.0;
    EXPECT_EQ(GraphStatusText(2, oneSecondAndAQuarter), " Updating Done: 01:250 [sec:msec]");
    // A negative elapsed time prints as zero.
    EXPECT_EQ(GraphStatusText(2, -0.001), " Updating Done: 00:000 [sec:msec]");
}

// Gives each test a fresh temporary folder, and reads a file back byte for byte with no line-end
// translation.
struct FolderFixture : ::testing::Test {
    test::TempFolder folder;
    std::string Contents(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

using SelectionFile = FolderFixture;

TEST_F(SelectionFile, SavesSortedAndReadsBack) {
    ProcessSelection selection;
    for (const char* name : {"zsh", "Xorg", "bash", "xorg", "bash"}) selection.Add(name);
    const fs::path file = SelectionFilePath(folder);
    ASSERT_TRUE(selection.SaveTo(file));
    // Duplicates collapse and the order ignores case, with 'Xorg' ahead of 'xorg'; each line ends
    // in CR LF.
    EXPECT_EQ(Contents(file), "bash\r\nXorg\r\nxorg\r\nzsh\r\n");

    ProcessSelection loaded;
    loaded.Add("stale");
    // LoadFrom replaces the list, so the 'stale' name is gone.
    loaded.LoadFrom(file);
    EXPECT_EQ(loaded.Items(), selection.Items());
    // Lookup is case-sensitive.
    EXPECT_TRUE(loaded.IsSelectedProcess("xorg"));
    EXPECT_FALSE(loaded.IsSelectedProcess("XORG"));
}

// A file edited by hand or by another program: unsorted, names repeated, other letter cases, blank
// lines. Read at once it gives the same list as adding the names one by one.
TEST_F(SelectionFile, AnUnsortedFileGivesTheListAddingGives) {
    // The empty entry becomes a blank line in the file and is left out of 'added' below.
    const std::vector<std::string> names = {
        "zsh", "Xorg", "", "bash", "xorg", "bash", "Zsh", "a-b", "a_b", "[x]", "\xC3\xA9t\xC3\xA9"};
    std::ofstream out(SelectionFilePath(folder), std::ios::binary);
    for (const std::string& name : names) out << name << "\r\n";
    out.close();
    ProcessSelection added;
    for (const std::string& name : names)
        if (!name.empty()) added.Add(name);
    ProcessSelection loaded;
    loaded.LoadFrom(SelectionFilePath(folder));
    EXPECT_EQ(loaded.Items(), added.Items());
    // In the expected order, '[' and '-' come before the letters, '-' before '_', and the two-byte
    // name last. That is how their bytes compare once letters are lowercased, with an uppercase
    // name ahead of its lowercase twin.
    EXPECT_EQ(loaded.Items(), (std::vector<std::string>{"[x]", "a-b", "a_b", "bash", "Xorg", "xorg", "Zsh",
                                                        "zsh", "\xC3\xA9t\xC3\xA9"}));
    for (const std::string& name : added.Items()) EXPECT_TRUE(loaded.IsSelectedProcess(name)) << name;
}

TEST_F(SelectionFile, MissingKeepsTheListAndDamagedEmptiesIt) {
    ProcessSelection selection;
    selection.Add("bash");
    // With no file there, the list is left as it was.
    selection.LoadFrom(folder / "selected.ini");
    EXPECT_EQ(selection.Items(), std::vector<std::string>{"bash"});

    // The explicit length keeps the bytes after the NUL. A file like this empties the list instead
    // of keeping the readable 'zsh'.
    std::ofstream(folder / "selected.ini", std::ios::binary) << std::string("zsh\r\n\0\xff\x01junk", 11);
    selection.LoadFrom(folder / "selected.ini");
    EXPECT_TRUE(selection.Items().empty());

    fs::remove(folder / "selected.ini");
    fs::create_directory(folder / "selected.ini");  // unreadable as a file
    // A name is present before loading, so the check shows the unreadable path empties the list
    // too.
    selection.Add("bash");
    selection.LoadFrom(folder / "selected.ini");
    EXPECT_TRUE(selection.Items().empty());
}

TEST(ProcessSelectionList, AddFindsOrInsertsAndRemoveChoosesTheNextSelection) {
    ProcessSelection selection;
    // Add returns the name's index in the sorted list, whether it was inserted or already there:
    // 'a' goes in front of 'm', 'z' lands at 2, and the second 'm' is found at 1.
    EXPECT_EQ(selection.Add("m"), 0);
    EXPECT_EQ(selection.Add("a"), 0);
    EXPECT_EQ(selection.Add("z"), 2);
    EXPECT_EQ(selection.Add("m"), 1);
    EXPECT_EQ(selection.Items().size(), 3u);

    EXPECT_EQ(selection.RemoveAt(1), 1);  // z moves up into the place of m
    EXPECT_EQ(selection.RemoveAt(1), 0);  // the last one: back to the first
    EXPECT_EQ(selection.RemoveAt(5), 0);  // nothing removed
    // Removing the only name leaves nothing to select, so the result is -1.
    EXPECT_EQ(selection.RemoveAt(0), -1);
    EXPECT_TRUE(selection.Items().empty());
}

TEST(ProcessSelectionList, ComboOffersEachRunningNameOnce) {
    const ProcessBarTable table = MakeTable({{1, "sshd", 1, 1, true},
                                             {2, "bash", 1, 1, true},
                                             {3, "sshd", 1, 1, true},
                                             {4, "cron", 1, 1, false},
                                             {5, "Xorg", 1, 1, true}});
    // The inactive 'cron' is left out, 'sshd' appears once, and 'Xorg' sorts after 'sshd' as if
    // lowercased.
    EXPECT_EQ(RunningProcessNames(table), (std::vector<std::string>{"bash", "sshd", "Xorg"}));
}

using ProcCacheFile = FolderFixture;

TEST_F(ProcCacheFile, ListsEveryUsedSlotWithItsNumber) {
    // The name holds a ';' and a line feed. Slot 1's hint is then replaced by a path holding ';',
    // CR and LF.
    ProcessBarTable table = MakeTable({{100, "evil;na\nme", 2048, 4096, true}, {200, "gone", 10, 20, false}});
    table.SetPathHint(1, "/opt/a;b\r\n/c");
    const DateTime now = EncodeDateTime({2024, 2, 29, 23, 5, 9});
    fs::create_directories(folder / "csv");

    const auto written = ExportProcCache(folder, table, now);
    ASSERT_TRUE(written) << written.Error();
    // The file name is built from the export time, under the csv folder created above.
    EXPECT_EQ(written.Value(), folder / "csv" / "ProcCache_20240229_230509.csv");
    const std::string detected = TimeStampText(45000.5);
    // Both slots are listed, the inactive one as Stopped. Fields holding ';' are quoted, each CR
    // or LF becomes a space, and other fields are written bare.
    EXPECT_EQ(Contents(written.Value()),
              "ROW;DETECTED;RUNNING;PID;IMAGE NAME;IMAGE PATH;MEMORY USAGE [KB];MAX MEMORY USAGE [KB]\r\n"
              "1;" +
                  detected +
                  ";Running;100;\"evil;na me\";\"/opt/a;b  /c\";2048;4096\r\n"
                  "2;" +
                  detected + ";Stopped;200;gone;/usr/bin/gone;10;20\r\n");
}

TEST_F(ProcCacheFile, FailsWithoutItsFolder) {
    const ProcessBarTable table = MakeTable({{1, "a", 1, 1, true}});
    // folder/missing does not exist, so nothing is written and the result converts to false.
    EXPECT_FALSE(ExportProcCache(folder / "missing", table, 45000.0));
}

}  // namespace
}  // namespace korvane
