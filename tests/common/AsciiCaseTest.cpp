/*
 * Checks the ASCII-only text helpers: lower and upper casing, case-insensitive comparison and
 * blank trimming must act on ASCII bytes alone and pass multibyte UTF-8 characters through
 * unchanged.
 */
#include <gtest/gtest.h>

#include "common/AsciiCase.h"

namespace korvane {
namespace {

TEST(AsciiCase, OnlyAsciiLettersChange) {
    struct Case {
        const char* Text;
        const char* Lower;
        const char* Upper;
    };
    // Non-ASCII letters stay as they are in both directions, and the characters just outside A–Z
    // and a–z must not be shifted.
    const Case cases[] = {
        {"Hello World 42", "hello world 42", "HELLO WORLD 42"},
        {"\u00c4\u00d6\u00dc \u00e4\u00f6\u00fc", "\u00c4\u00d6\u00dc \u00e4\u00f6\u00fc",
         "\u00c4\u00d6\u00dc \u00e4\u00f6\u00fc"},
        {"\u00dcber CPU", "\u00dcber cpu", "\u00dcBER CPU"},
        {"@[`{AZaz", "@[`{azaz", "@[`{AZAZ"},  // the neighbours of the letter ranges
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsciiLower(c.Text), c.Lower) << c.Text;
        EXPECT_EQ(AsciiUpper(c.Text), c.Upper) << c.Text;
    }
}

TEST(AsciiCase, EqualsIgnoreAsciiCase) {
    struct Case {
        const char* A;
        const char* B;
        bool Equal;
    };
    // The last pair differs by the same bit as a letter's two cases but is not a letter, so it
    // must not compare equal; strings of different length never match.
    const Case cases[] = {
        {"CPU", "cpu", true},   {"Memory", "mEMORY", true},  {"", "", true},
        {"abc", "abcd", false}, {"\u00c4", "\u00e4", false}, {"@", "`", false},
    };
    for (const Case& c : cases) EXPECT_EQ(EqualsIgnoreAsciiCase(c.A, c.B), c.Equal) << c.A << " / " << c.B;
}

TEST(AsciiCase, TrimBlanks) {
    struct Case {
        const char* Text;
        const char* Trimmed;
    };
    // Only space, tab, CR and LF count as blanks at either end. Vertical tab and form feed are
    // kept, as is a multibyte character once the spaces around it are gone.
    const Case cases[] = {
        {"  a b \t\r\n", "a b"}, {"\t\r\n ", ""}, {"", ""}, {"\va\f", "\va\f"}, {" \u00e4 ", "\u00e4"},
    };
    for (const Case& c : cases) EXPECT_EQ(TrimBlanks(c.Text), c.Trimmed) << c.Text;
}

}  // namespace
}  // namespace korvane
