/*
 * Checks LineText, which turns text into something shown on one line. Each control character
 * becomes one space, valid UTF-8 is kept, and bytes that do not form valid UTF-8 become the
 * replacement character. AppendLineText writes the same result onto the end of an existing string.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/LineText.h"

namespace korvane {
namespace {

TEST(LineText, ControlCharactersBecomeSpacesAndBadUtf8BecomesReplacement) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // Every control character maps to exactly one space, so CR LF gives two, and the explicit
    // length of 16 keeps the embedded NUL. The no-break space is kept. A valid but cut-short
    // sequence gives one replacement, while a sequence that can never be valid gives one per byte.
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain name.exe", "plain name.exe"},
        {"evil\n2026.01.01_00:00:00 | NEW", "evil 2026.01.01_00:00:00 | NEW"},
        {"cr\rlf\r\n", "cr lf  "},
        {std::string("nul\0tab\tesc\x1b"
                     "del\x7f",
                     16),
         "nul tab esc del "},
        {"nel\xC2\x85"
         "c1\xC2\x9F"
         "nbsp\xC2\xA0",
         "nel c1 nbsp\xC2\xA0"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xFF"
         "a",
         r + "a"},
        {"cut \xE2\x82", "cut " + r},  // a character cut short: one replacement
        {"\xE2\x82"
         "x",
         r + "x"},
        {"\xC0\xAF", r + r},  // overlong forms are never UTF-8
        {"\xE0\x80\xAF", r + r + r},
        {"\xED\xA0\x80", r + r + r},          // a surrogate half
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\x80\xBF", r + r},                  // lone continuation bytes
        {"\xF0\x9F\x98", r},
    };
    // PrintToString escapes the raw bytes, so a failure shows which input was meant.
    for (const auto& c : cases) EXPECT_EQ(LineText(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(LineText, AppendKeepsWhatIsThere) {
    // The text already in the string is left as it is; only the appended part is cleaned.
    std::string out = "NAME: ";
    AppendLineText(out, "a\nb");
    EXPECT_EQ(out, "NAME: a b");
}

}  // namespace
}  // namespace korvane
