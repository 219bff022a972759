/*
 * Checks FormatFloat, which writes a double according to a picture. The zeros before the point set
 * the minimum integer digits, the zeros after it set the fixed decimals, and a comma anywhere
 * turns on thousands grouping. Separators are passed as strings, so they may be several bytes
 * long. Halves round away from zero, judged on the value's shortest decimal form. RoundHalfEven,
 * which sends ties to even, is checked separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/PictureFormat.h"

namespace korvane {
namespace {

struct FormatCase {
    const char* Picture;
    double Value;
    const char* Expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.Picture << "\" " << c.Value; }

class FormatFloatEnglish : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatFloatEnglish, MatchesPicture) {
    const FormatCase& c = GetParam();
    // The English separators: a point before the decimals and a comma between thousands.
    EXPECT_EQ(FormatFloat(c.Picture, c.Value, NumberSeparators{".", ","}), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FormatFloatEnglish,
    testing::Values(
        // "0": integer digits only, halves away from zero.
        FormatCase{"0", 0.0, "0"}, FormatCase{"0", 0.5, "1"}, FormatCase{"0", 0.49, "0"},
        FormatCase{"0", 2.5, "3"}, FormatCase{"0", 1234567.0, "1234567"}, FormatCase{"0", -0.5, "-1"},
        FormatCase{"0", -0.4, "0"}, FormatCase{"0", -0.0, "0"},
        // Minimum integer digits.
        FormatCase{"00", 5.0, "05"}, FormatCase{"00", 123.0, "123"}, FormatCase{"00", 9.5, "10"},
        FormatCase{"000", 1.7, "002"}, FormatCase{"000", 5.0, "005"}, FormatCase{"000", 1234.0, "1234"},
        FormatCase{"000", 999.5, "1000"}, FormatCase{"000", -7.0, "-007"},
        // Fixed decimals, rounded on the shortest decimal form of the value.
        FormatCase{"0.0", 0.05, "0.1"}, FormatCase{"0.0", 0.04, "0.0"}, FormatCase{"0.0", 12.25, "12.3"},
        FormatCase{"0.0", 9.95, "10.0"}, FormatCase{"0.0", -0.04, "0.0"}, FormatCase{"0.0", 3.0, "3.0"},
        FormatCase{"0.00", 0.005, "0.01"}, FormatCase{"0.00", 0.004, "0.00"},
        FormatCase{"0.00", 0.125, "0.13"}, FormatCase{"0.00", 2.675, "2.68"},
        FormatCase{"0.00", 1.005, "1.01"}, FormatCase{"0.00", 1.0, "1.00"}, FormatCase{"0.00", -1.5, "-1.50"},
        FormatCase{"0.00", -0.004, "0.00"}, FormatCase{"0.00", -0.005, "-0.01"},
        FormatCase{"0.00", 99.999, "100.00"}, FormatCase{"0.00", 1e-300, "0.00"},
        FormatCase{"00.00", 5.5, "05.50"}, FormatCase{"00.00", 123.456, "123.46"},
        FormatCase{"000.00", 1.234, "001.23"}, FormatCase{"000.00", 0.995, "001.00"},
        // Thousands grouping wherever the comma stands in the picture.
        FormatCase{",0", 1064.96, "1,065"}, FormatCase{",0", 8388608.0, "8,388,608"},
        FormatCase{",0", 999.5, "1,000"}, FormatCase{",0", 999.0, "999"}, FormatCase{",0", 0.0, "0"},
        FormatCase{",0", -1234.4, "-1,234"}, FormatCase{",0", 16777216.0, "16,777,216"},
        FormatCase{",0", 1e20, "100,000,000,000,000,000,000"}, FormatCase{",00", 5.0, "05"},
        FormatCase{",00", 12345.0, "12,345"}, FormatCase{"0,", 1234567.0, "1,234,567"},
        FormatCase{"0,", 999999999999.0, "999,999,999,999"}, FormatCase{",0.00", 1234567.891, "1,234,567.89"},
        FormatCase{",0.00", 0.999, "1.00"}, FormatCase{",0.00", 999999.995, "1,000,000.00"},
        FormatCase{",0.00", -4096.5, "-4,096.50"}));

struct SeparatorCase {
    NumberSeparators Separators;
    const char* Picture;
    double Value;
    std::string Expected;
};

void PrintTo(const SeparatorCase& c, std::ostream* os) {
    *os << '"' << c.Picture << "\" " << c.Value << " with '" << c.Separators.Decimal << "' and '"
        << c.Separators.Thousands << "'";
}

class FormatFloatSeparators : public testing::TestWithParam<SeparatorCase> {};

TEST_P(FormatFloatSeparators, UsesGivenStrings) {
    const SeparatorCase& c = GetParam();
    EXPECT_EQ(FormatFloat(c.Picture, c.Value, c.Separators), c.Expected);
}

// Swapped separators: a comma before the decimals and a point between thousands, showing that the
// picture's own point and comma only mark positions.
const NumberSeparators German{",", "."};
// U+202F takes three bytes in UTF-8, so grouping must insert the whole string rather than a single
// byte.
const NumberSeparators NarrowNoBreakSpace{",", "\u202F"};

INSTANTIATE_TEST_SUITE_P(
    Locales, FormatFloatSeparators,
    testing::Values(SeparatorCase{German, ",0.00", 1234.5, "1.234,50"},
                    SeparatorCase{German, ",0", 8388608.0, "8.388.608"},
                    SeparatorCase{German, "0.0", -2.25, "-2,3"}, SeparatorCase{German, "0", 1234.0, "1234"},
                    SeparatorCase{NarrowNoBreakSpace, ",0", 1234567.0, "1\u202F234\u202F567"},
                    SeparatorCase{NarrowNoBreakSpace, ",0.00", 1000.125, "1\u202F000,13"}));

TEST(FormatFloat, NonFiniteValuesGiveText) {
    // Default separators are used, and only a non-empty result is required for NaN and both
    // infinities.
    const NumberSeparators separators;
    for (double value :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(FormatFloat(",0.00", value, separators).empty()) << value;
    }
}

TEST(FormatFloat, LargestDoubleIsWrittenInFull) {
    const std::string text = FormatFloat("0", std::numeric_limits<double>::max(), NumberSeparators{});
    // The largest double is about 1.8 × 10^308, so all 309 integer digits are written out rather
    // than an exponent form.
    EXPECT_EQ(text.size(), 309u);
    EXPECT_EQ(text.substr(0, 6), "179769");
}

struct RoundCase {
    double Value;
    long long Expected;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.Value; }

class RoundHalfEvenTable : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTable, RoundsToNearestEven) {
    EXPECT_EQ(RoundHalfEven(GetParam().Value), GetParam().Expected);
}

// 0.49999999999999994 is the largest double below one half, where adding 0.5 and flooring would
// give 1. 1e15 + 0.5 is exact, and its tie goes to the even 1e15. 4503599627370497 is 2^52 + 1, an
// odd whole double that must come back unchanged.
INSTANTIATE_TEST_SUITE_P(Values, RoundHalfEvenTable,
                         testing::Values(RoundCase{24.5, 24}, RoundCase{25.5, 26}, RoundCase{-0.5, 0},
                                         RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2},
                                         RoundCase{-1.5, -2}, RoundCase{-2.5, -2}, RoundCase{3.7, 4},
                                         RoundCase{-3.7, -4}, RoundCase{0.49999999999999994, 0},
                                         RoundCase{1e15 + 0.5, 1000000000000000LL},
                                         RoundCase{4503599627370497.0, 4503599627370497LL}));

}  // namespace
}  // namespace korvane
