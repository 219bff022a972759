/*
 * Tests a length-prefixed text field and the UTF-8 cut it relies on. CutUtf8 is checked case by
 * case: it returns a prefix of the caller's own buffer that never ends inside a multibyte
 * character, while bytes that form no complete character are cut like single bytes.
 * WriteShortString puts the byte length in byte 0 and the text after it, zeroing the rest.
 * ReadShortString takes only as many bytes as byte 0 says.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "common/ShortString.h"

namespace korvane {
namespace {

struct CutCase {
    const char* Name;
    std::string Text;
    std::size_t MaxBytes;
    std::size_t ExpectedBytes;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.Name; }

class CutUtf8Table : public testing::TestWithParam<CutCase> {};

TEST_P(CutUtf8Table, KeepsWholeCharacters) {
    const CutCase& c = GetParam();
    const std::string_view cut = CutUtf8(c.Text, c.MaxBytes);
    EXPECT_EQ(cut.size(), c.ExpectedBytes);
    // Comparing the data pointers shows the cut is a view into the caller's string, not a copy.
    EXPECT_EQ(cut.data(), c.Text.data());
}

std::string A(std::size_t n) { return std::string(n, 'a'); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CutUtf8Table,
    testing::Values(CutCase{"ShortTextKept", "abc", 10, 3}, CutCase{"Ascii300", A(300), 255, 255},
                    CutCase{"TwoByteStraddles", A(254) + "\u00e9x", 255, 254},
                    CutCase{"TwoByteFitsExactly", A(253) + "\u00e9x", 255, 255},
                    CutCase{"ThreeByteStraddles", A(253) + "\u20ac", 255, 253},
                    CutCase{"FourByteStraddles", A(252) + "\U0001F600", 255, 252},
                    CutCase{"FourByteFits", A(251) + "\U0001F600b", 255, 255},
                    CutCase{"NothingAllowed", "\u00e9", 0, 0},
                    CutCase{"InvalidContinuationRun", std::string(300, '\x80'), 255, 255},
                    CutCase{"StrayContinuationBytes", A(254) + "\x80\x80", 255, 255},
                    CutCase{"LeadWithoutContinuation", A(254) + "\xE2" + "A", 255, 255},
                    CutCase{"InvalidLeadByte", A(254) + "\xFF\x80", 255, 255}),
    [](const testing::TestParamInfo<CutCase>& info) { return info.param.Name; });

using Field = std::array<std::uint8_t, ShortStringFieldBytes>;

TEST(ShortString, WriteZeroesTheTailOfADirtyField) {
    Field field;
    field.fill(0xAA);
    WriteShortString(field, "Hello");
    EXPECT_EQ(field[0], 5);
    EXPECT_EQ(std::string(field.begin() + 1, field.begin() + 6), "Hello");
    // The 0xAA fill shows that every byte past the text is overwritten with zero, not left as it
    // was found.
    EXPECT_TRUE(std::all_of(field.begin() + 6, field.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(ShortString, RoundTrips) {
    // The embedded NUL survives because the length byte, not a terminator, marks where the text
    // ends.
    const std::string cases[] = {"", "Hello", "Gr\u00fc\u00dfe \u20ac", A(255), std::string("a\0b", 3)};
    for (const std::string& text : cases) {
        Field field{};
        WriteShortString(field, text);
        EXPECT_EQ(ReadShortString(field), text);
    }
}

TEST(ShortString, LongTextIsCutOnACharacterBoundary) {
    const std::string text = A(254) + "\u00e9" + A(10);
    Field field{};
    WriteShortString(field, text);
    // With 255 text bytes of room, é would need bytes 255 and 256, so it is dropped whole and the
    // length byte reads 254.
    EXPECT_EQ(field[0], 254);
    EXPECT_EQ(ReadShortString(field), A(254));
}

TEST(ShortString, ReadIgnoresBytesAfterTheLength) {
    Field field;
    field.fill('x');
    field[0] = 3;
    EXPECT_EQ(ReadShortString(field), "xxx");
    field[0] = 255;
    // A length of 255 reads every byte after byte 0, so the field holds at least 256 bytes.
    EXPECT_EQ(ReadShortString(field), std::string(255, 'x'));
}

}  // namespace
}  // namespace korvane
