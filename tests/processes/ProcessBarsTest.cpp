/*
 * Tests the pieces behind the process bars: BarHeight from a working set, DisplayName from an
 * image name, and ProcessBarTable's slots found by PID and name, emptied when full and sharing
 * path texts.
 */
#include <gtest/gtest.h>

#include "processes/ProcessBars.h"

namespace korvane {
namespace {

TEST(BarHeight, GrowsWithTheSquareRootAndHasAFloor) {
    const struct {
        std::uint64_t bytes;
        int height;
    } cases[] = {
        {0, 9},       // sqrt(1.2) x 8 = 8.76
        {524288, 9},  // 0.5 MB counts as 1.2
        {static_cast<std::uint64_t>(1.2 * 1048576), 9},
        {4 * 1048576ull, 16},
        {100 * 1048576ull, 80},
        {1024 * 1048576ull, 256},
        {5ull * 1024 * 1048576ull, 572},  // above 4 GiB nothing is cut
    };
    // The height is 8 times the square root of the size in MiB, rounded to nearest, with sizes
    // below 1.2 MiB counted as 1.2. So 100 MiB gives 80, and 5 GiB gives 572.4, shown as 572.
    for (const auto& c : cases) EXPECT_EQ(BarHeight(c.bytes), c.height) << c.bytes;
}

TEST(DisplayName, DropsTheExtensionAndCutsLongNames) {
    const struct {
        const char* image;
        const char* shown;
    } cases[] = {
        {"notepad.exe", "notepad"},
        {"  NotePad.EXE ", "notepad"},
        {"a.js", ""},
        {"verylongname1.exe", "verylongname..."},  // 13 left after the extension
        {"exactly12chr.exe", "exactly12chr"},
        {"kthreadd-without-dot", "kthreadd-wit..."},
        {"x.y", ""},
    };
    // Names are trimmed and lower-cased. With a dot the last four characters go, so a.js and x.y
    // leave nothing, and more than 12 remaining characters are cut to 12 plus "...".
    for (const auto& c : cases) EXPECT_EQ(DisplayName(c.image), c.shown) << c.image;
}

TEST(ProcessBarTable, IdentifiesSlotsByPidAndNameAndEmptiesAtTheLimit) {
    ProcessBarTable table;
    // An empty table reports a count of 1. Slots are numbered from 1, and 0 means not found.
    EXPECT_EQ(table.ProcessBarCount(), 1);
    EXPECT_EQ(table.CreateBarObjects(10, "a.exe", 1.0), 1);
    EXPECT_EQ(table.CreateBarObjects(10, "b.exe", 1.0), 2);  // a reused PID under another name
    EXPECT_EQ(table.Find(10, "a.exe"), 1);
    EXPECT_EQ(table.Find(10, "b.exe"), 2);
    EXPECT_EQ(table.Find(11, "a.exe"), 0);
    EXPECT_EQ(table.ProcessBarCount(), 2);

    for (std::uint32_t pid = 100; table.UsedSlots().size() < ProcessBarSlots; ++pid)
        table.CreateBarObjects(pid, "p", 2.0);
    EXPECT_EQ(table.ProcessBarCount(), ProcessBarSlots);
    EXPECT_EQ(table.CreateBarObjects(7, "new.exe", 3.0), 1);  // the 5001st pair empties every slot
    EXPECT_EQ(table.ProcessBarCount(), 1);
    EXPECT_EQ(table.Find(10, "a.exe"), 0);
    EXPECT_EQ(table.Find(7, "new.exe"), 1);
}

TEST(ProcessBarTable, SlotsOfOneProgramShareItsPathAndAChangeTouchesOnlyItsSlot) {
    ProcessBarTable table;
    for (std::uint32_t pid = 1; pid <= 3; ++pid)
        table.SetPathHint(table.CreateBarObjects(pid, "sleep", 1.0), "/usr/bin/sleep");
    // Equal path texts share one stored copy, and giving one slot another text leaves the other
    // slots on the shared copy.
    EXPECT_EQ(table.Slot(1).PathHint, table.Slot(3).PathHint) << "one copy of the path";
    table.SetPathHint(2, "/usr/bin/sleep (deleted)");
    EXPECT_EQ(TextOf(table.Slot(2).PathHint), "/usr/bin/sleep (deleted)");
    EXPECT_EQ(TextOf(table.Slot(1).PathHint), "/usr/bin/sleep");
    EXPECT_EQ(TextOf(table.Slot(3).PathHint), "/usr/bin/sleep");
}

}  // namespace
}  // namespace korvane
