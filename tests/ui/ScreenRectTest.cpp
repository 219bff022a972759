/*
 * Checks how a window is placed on the screen area it may use. CentredOn centres a window of the
 * given size on its owner and then keeps it on the area. KeptOnArea moves a window back onto the
 * area only as far as needed.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "ui/ScreenRect.h"

namespace korvane {

// Prints a rectangle as left,top widthxheight in failure messages.
void PrintTo(const ScreenRect& r, std::ostream* out) {
    *out << r.Left << "," << r.Top << " " << r.Width << "x" << r.Height;
}

namespace {

// A 1280x1024 screen with a 32-pixel panel along its top, and a second monitor beside it.
constexpr ScreenRect Area{0, 32, 1280, 992};
constexpr ScreenRect SecondArea{1280, 0, 1024, 768};

TEST(CentredOn, TheWindowIsCentredOnItsOwnerAndKeptOnTheAvailableArea) {
    struct Case {
        const char* What;
        ScreenRect Owner;
        int Width, Height;
        ScreenRect Area;
        ScreenRect Expected;
    };
    // Worked case: an owner at 200,300 of 768x430 centres a 400x200 window at 200 + (768 - 400) /
    // 2 = 384 and 300 + (430 - 200) / 2 = 415. Past an edge the window is pushed back, for example
    // to 1280 - 500 = 780 on the right. A window larger than the area keeps its top-left corner on
    // the area's top-left corner.
    const Case cases[] = {
        {"room all round: centred", {200, 300, 768, 430}, 400, 200, Area, {384, 415, 400, 200}},
        {"settings over a panel in the top-left corner",
         {0, 32, 768, 430},
         633,
         670,
         Area,
         {67, 32, 633, 670}},
        {"owner past the right and bottom edges", {900, 800, 768, 430}, 500, 400, Area, {780, 624, 500, 400}},
        {"owner partly off the left edge", {-600, 100, 768, 430}, 400, 200, Area, {0, 215, 400, 200}},
        {"on the second monitor's area", {2000, 500, 768, 430}, 600, 400, SecondArea, {1704, 368, 600, 400}},
        {"wider and taller than the area: its top-left corner stays on it",
         {0, 0, 768, 430},
         1400,
         1100,
         Area,
         {0, 32, 1400, 1100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentredOn(c.Owner, c.Width, c.Height, c.Area), c.Expected) << c.What;
}

TEST(KeptOnArea, AWindowOnTheAreaStaysWhereItIs) {
    const ScreenRect window{10, 40, 300, 200};
    EXPECT_EQ(KeptOnArea(window, Area), window);
    const ScreenRect filling{0, 32, 1280, 992};
    EXPECT_EQ(KeptOnArea(filling, Area), filling);
    EXPECT_EQ(KeptOnArea({1, 33, 1280, 992}, Area), filling) << "one pixel too far moves back by one";
}

}  // namespace
}  // namespace korvane
