/*
 * Checks ParsePlainStyle, which reads a style sheet into a pixel font size, bold weight, text
 * colour and background colour, or returns nothing when the sheet holds anything else. The first
 * table lists sheets it must read, with the PlainStyle each gives; the second lists sheets it must
 * refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/PlainStyle.h"

namespace korvane {
namespace {

TEST(PlainStyle, ReadsTheFontAndColoursASheetSets) {
    struct Case {
        std::string Sheet;
        PlainStyle Expected;
    };
    // Property names are read regardless of case and padding, empty declarations are skipped, and
    // a hex colour may mix cases: #FFf1d0 is 255, 241, 208.
    const Case cases[] = {
        {"font-size: 11px;", {.PixelSize = 11}},
        {"font-size: 11px; color: rgb(56, 75, 71);", {.PixelSize = 11, .Text = Rgb{56, 75, 71}}},
        {"font-weight: bold; color: rgb(0,0,128)", {.Bold = true, .Text = Rgb{0, 0, 128}}},
        {"  FONT-SIZE : 96px ;; color: #FFf1d0; ", {.PixelSize = 96, .Text = Rgb{255, 241, 208}}},
        {"font-size: 11px; color: rgb(255, 255, 255); background-color: rgb(56, 75, 110);",
         {.PixelSize = 11, .Text = Rgb{255, 255, 255}, .Background = Rgb{56, 75, 110}}},
        {"color: #008000;", {.Text = Rgb{0, 128, 0}}},
    };
    for (const Case& c : cases) {
        const auto style = ParsePlainStyle(c.Sheet);
        ASSERT_TRUE(style) << c.Sheet;
        EXPECT_EQ(*style, c.Expected) << c.Sheet;
    }
}

TEST(PlainStyle, LeavesEverySheetAFontAndPaletteCannotGive) {
    // Refused: an empty sheet, selectors, properties outside the four, point, fractional or
    // non-positive sizes, a property given twice, normal weight, named colours, and colour values
    // that are malformed or outside 0 to 255.
    for (const char* sheet : {
             "",
             " ; ",
             "QListWidget { background-color: black; color: rgb(0, 255, 0); }",
             "#PanelGraph { background-color: rgb(255, 230, 168); }",
             "font-size: 11px; padding-left: 3px;",
             "font-size: 13pt; color: rgb(0, 0, 128);",
             "font-family: \"Courier New\"; font-size: 11px;",
             "font-size: 11px; lineedit-password-character: 35;",
             "font-size: 0px;",
             "font-size: -3px;",
             "font-size: 11.5px;",
             "font-size: px;",
             "font-size: 11px; font-size: 12px;",
             "font-weight: normal;",
             "color: black;",
             "color: rgb(256, 0, 0);",
             "color: rgb(1, 2);",
             "color: rgb(1, 2, 3, 4);",
             "color: rgb(1, 2, 3",
             "color: #12345;",
             "color: #12345g;",
             "color rgb(1, 2, 3);",
         })
        EXPECT_FALSE(ParsePlainStyle(sheet)) << sheet;
}

}  // namespace
}  // namespace korvane
