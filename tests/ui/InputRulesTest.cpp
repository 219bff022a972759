/*
 * Drives the typing rules of edit boxes key by key and checks the text they leave, the per-key
 * number check at a given caret, capital letters, how a number is normalised when a box is left,
 * and list item numbering. TypeKeys stands in for an edit box. It feeds each key to one EditTyping
 * with the text built so far and applies what comes back, so a whole key sequence can be checked
 * against its final text. Most checks are table cases run as gtest parameterised tests, with
 * PrintTo giving each case a readable name in failure output.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "ui/InputRules.h"

namespace korvane {
namespace {

// Encodes code points as UTF-8 in one, two or three bytes chosen by size, enough for every letter
// used here; for U+00E9 'é', 0xE9 >> 6 = 3 gives 0xC3 and 0xE9 & 0x3F = 0x29 gives 0xA9.
std::string Utf8(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// An edit box as far as typing goes: the caret stays at the end and nothing is selected, so
// only an empty text counts as wholly selected.
std::string TypeKeys(const EditTypingOptions& options, std::u32string_view keys) {
    EditTyping typing;
    typing.Options() = options;
    std::u32string text;
    for (const char32_t key : keys) {
        // The rules get the text as UTF-8 but the caret in characters, so text.size() of the
        // u32string is passed, not the byte count. An empty text is reported as wholly selected,
        // and an empty optional means the key was refused.
        const std::optional<char32_t> passed = typing.KeyTyped(Utf8(text), text.size(), text.empty(), key);
        // Enter passes the rules but adds nothing to a one-line text, so it is dropped like a
        // refused key.
        if (!passed || *passed == EnterKey) continue;
        if (*passed == BackspaceKey) {
            // Backspace on an empty text does nothing, as in an edit box.
            if (!text.empty()) text.pop_back();
        } else {
            text += *passed;
        }
    }
    return Utf8(text);
}

// A number box of the given type. The decimal count defaults to 2 and the decimal separator is
// left as it is, which the cases below show is the comma.
EditTypingOptions Numbers(TNumericType type, int digits = 2) {
    EditTypingOptions options;
    options.OnlyNumbers = type;
    options.NumberOfDigitsAfterDecimal = digits;
    return options;
}

// A float box where the user's decimal separator is the point.
EditTypingOptions PointNumbers(int digits = 2) {
    EditTypingOptions options = Numbers(TNumericType::nuFloat, digits);
    options.DecimalSeparator = U'.';
    return options;
}

// A box with no number filter and only the two letter rules set.
EditTypingOptions Names(bool nameFormat, bool bigInitLetter) {
    EditTypingOptions options;
    options.NameFormat = nameFormat;
    options.BigInitLetter = bigInitLetter;
    return options;
}

// One key sequence: the options it is typed with, the keys, and the UTF-8 text it must leave; Name
// labels the case.
struct TypingCase {
    const char* Name;
    EditTypingOptions Options;
    std::u32string Keys;
    std::string Expected;
};

// gtest prints a parameter with this function, so a failing case shows its name rather than its
// bytes.
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.Name; }

class TypingKeys : public testing::TestWithParam<TypingCase> {};

TEST_P(TypingKeys, LeaveTheExpectedText) {
    const TypingCase& c = GetParam();
    EXPECT_EQ(TypeKeys(c.Options, c.Keys), c.Expected);
}

// Each case is typed into an empty box. In FloatStopsAtItsDecimals, two decimals make "1,25" full,
// so the 7 is refused; with three, the 8 after "1,257" is refused instead. In
// PointBoxRefusesACommaAfterThePoint the comma after "3.50" is refused though the decimals are
// unlimited, because the box already has its separator.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TypingKeys,
    testing::Values(
        TypingCase{"IntegerDropsLetters", Numbers(TNumericType::nuInteger), U"12a3", "123"},
        TypingCase{"IntegerDropsSignsCommasAndSpaces", Numbers(TNumericType::nuInteger), U"-1,2 +", "12"},
        TypingCase{"IntegerKeepsBackspaceAndEnter", Numbers(TNumericType::nuInteger), U"12\b3\r", "13"},
        TypingCase{"FloatRefusesSecondComma", Numbers(TNumericType::nuFloat), U"3,5,0", "3,50"},
        TypingCase{"FloatStopsAtItsDecimals", Numbers(TNumericType::nuFloat), U"1,257", "1,25"},
        TypingCase{"FloatWithThreeDecimals", Numbers(TNumericType::nuFloat, 3), U"1,2578", "1,257"},
        TypingCase{"FloatWithoutDecimalsHasNoLimit", Numbers(TNumericType::nuFloat, 0), U"1,2345", "1,2345"},
        TypingCase{"CommaBoxRefusesThePoint", Numbers(TNumericType::nuFloat), U"3.5", "35"},
        TypingCase{"PointBoxTypesItsSeparatorForTheComma", PointNumbers(), U"3,5", "3.5"},
        TypingCase{"PointBoxTakesOneSeparatorOfEitherKey", PointNumbers(), U"3.5,0.1", "3.50"},
        TypingCase{"PointBoxRefusesACommaAfterThePoint", PointNumbers(0), U"3.50,1", "3.501"},
        TypingCase{"NumberFilterOverridesNameFormat",
                   EditTypingOptions{TNumericType::nuInteger, 2, true, true}, U"a1 b2", "12"},
        TypingCase{"NameFormatCapitalisesEveryWord", Names(true, false), U"john smith", "John Smith"},
        TypingCase{"NameFormatWinsOverBigInitLetter", Names(true, true), U"john smith", "John Smith"},
        TypingCase{"NameFormatAfterTwoSpaces", Names(true, false), U"a  b", "A  B"},
        TypingCase{"NameFormatAccentedLetters", Names(true, false), U"éva ödön", "Éva Ödön"},
        TypingCase{"NameFormatDoubleAcuteLetters", Names(true, false), U"őr űr", "Őr Űr"},
        TypingCase{"BigInitLetterOnlyFirst", Names(false, true), U"john smith", "John smith"},
        TypingCase{"BigInitLetterAccented", Names(false, true), U"éva", "Éva"},
        TypingCase{"NoRulesTypesAsIs", Names(false, false), U"john smith", "john smith"}));

// One call to NumberKeyAccepted: the text as UTF-8, the caret counted in characters from its
// start, the key, and whether it must pass.
struct NumberKeyCase {
    TNumericType Type;
    int Digits;
    const char* Text;
    std::size_t Caret;
    char32_t Key;
    bool Accepted;
};

// Shows the key as its code point number, since keys such as Backspace have no printable form.
void PrintTo(const NumberKeyCase& c, std::ostream* os) {
    *os << '"' << c.Text << "\" caret " << c.Caret << " key " << static_cast<unsigned>(c.Key) << " digits "
        << c.Digits;
}

class NumberKey : public testing::TestWithParam<NumberKeyCase> {};

TEST_P(NumberKey, AcceptedOnlyWhereAllowed) {
    const NumberKeyCase& c = GetParam();
    // Checks one key at one caret without typing, unlike TypeKeys, so edits in the middle of a
    // text are reached.
    EXPECT_EQ(NumberKeyAccepted(c.Type, c.Digits, c.Text, c.Caret, c.Key), c.Accepted);
}

// Short names keep each table row below on one line.
constexpr auto Float = TNumericType::nuFloat;
constexpr auto Integer = TNumericType::nuInteger;

// In "é,25", caret 1 lies before the comma though "é" takes two bytes, so a digit there is
// accepted. With nuFalse any key passes, here x.
INSTANTIATE_TEST_SUITE_P(
    Caret, NumberKey,
    testing::Values(
        // Decimals full: only the whole part, up to and including the place before the comma, takes digits.
        NumberKeyCase{Float, 2, "1,25", 4, U'7', false}, NumberKeyCase{Float, 2, "1,25", 0, U'7', true},
        NumberKeyCase{Float, 2, "1,25", 1, U'7', true}, NumberKeyCase{Float, 2, "1,25", 2, U'7', false},
        NumberKeyCase{Float, 2, "1,25", 4, U',', false}, NumberKeyCase{Float, 2, "1,25", 0, U',', false},
        NumberKeyCase{Float, 2, "1,25", 4, BackspaceKey, true},
        NumberKeyCase{Float, 2, "1,25", 2, EnterKey, true}, NumberKeyCase{Float, 2, "1,25", 0, U'a', false},
        NumberKeyCase{Float, 2, "1,2", 3, U'7', true}, NumberKeyCase{Float, 2, "125", 1, U',', true},
        NumberKeyCase{Float, 2, "", 0, U',', true}, NumberKeyCase{Float, 2, "1.5", 3, U'.', false},
        NumberKeyCase{Float, 0, "1,25", 4, U'7', true},
        // Positions count characters, not bytes, in a pasted text.
        NumberKeyCase{Float, 2, "é,25", 1, U'7', true}, NumberKeyCase{Float, 2, "é,25", 2, U'7', false},
        NumberKeyCase{Integer, 2, "12", 2, U',', false},
        NumberKeyCase{Integer, 2, "12", 2, BackspaceKey, true},
        NumberKeyCase{Integer, 2, "12", 0, U'0', true}, NumberKeyCase{Integer, 2, "12", 2, U'-', false},
        NumberKeyCase{TNumericType::nuFalse, 2, "1,25", 4, U'x', true}));

// With the whole text selected the next key replaces it, so it starts the text afresh.
TEST(EditTypingSelection, WholeTextSelectedCapitalisesTheKey) {
    // Both letter rules capitalise the first key of a text, so each is checked alone.
    for (const EditTypingOptions& options : {Names(true, false), Names(false, true)}) {
        EditTyping typing;
        typing.Options() = options;
        // Caret 5 is after "smith", so only the whole-selected flag can start a new word; without
        // it the s stays small.
        EXPECT_EQ(typing.KeyTyped("smith", 5, true, U's'), U'S');
        EXPECT_EQ(typing.KeyTyped("smith", 5, false, U's'), U's');
    }
}

// A letter and the letter CapitalLetter must give for it.
struct CapitalCase {
    char32_t Letter;
    char32_t Expected;
};

// Names the case by the letter's code point in hex, for example U+151 for ő.
void PrintTo(const CapitalCase& c, std::ostream* os) {
    *os << "U+" << std::hex << static_cast<unsigned>(c.Letter);
}

class Capital : public testing::TestWithParam<CapitalCase> {};

TEST_P(Capital, OfTheLetterSet) { EXPECT_EQ(CapitalLetter(GetParam().Letter), GetParam().Expected); }

// Letters of the set map to their capitals. Every other character shown, capitals included, comes
// back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Letters, Capital,
    testing::Values(CapitalCase{U'a', U'A'}, CapitalCase{U'z', U'Z'}, CapitalCase{U'á', U'Á'},
                    CapitalCase{U'é', U'É'}, CapitalCase{U'í', U'Í'}, CapitalCase{U'ó', U'Ó'},
                    CapitalCase{U'ő', U'Ő'}, CapitalCase{U'ö', U'Ö'}, CapitalCase{U'ú', U'Ú'},
                    CapitalCase{U'ű', U'Ű'}, CapitalCase{U'ü', U'Ü'},
                    // Outside the set: capitals, digits, and lower-case letters of other languages.
                    CapitalCase{U'A', U'A'}, CapitalCase{U'Ő', U'Ő'}, CapitalCase{U'1', U'1'},
                    CapitalCase{U' ', U' '}, CapitalCase{U'ä', U'ä'}, CapitalCase{U'õ', U'õ'},
                    CapitalCase{U'ß', U'ß'}, CapitalCase{U'ç', U'ç'}));

// A text left in a number box, its type and decimals, the system's decimal separator, and the text
// the box must then show.
struct LeavingCase {
    TNumericType Type;
    int Digits;
    const char* Text;
    const char* DecimalSeparator;
    const char* Expected;
};

void PrintTo(const LeavingCase& c, std::ostream* os) {
    *os << '"' << c.Text << "\" digits " << c.Digits << " separator \"" << c.DecimalSeparator << '"';
}

class Leaving : public testing::TestWithParam<LeavingCase> {};

TEST_P(Leaving, NormalisesTheNumber) {
    const LeavingCase& c = GetParam();
    // The second separator is a space on a comma system and a comma on a point system, matching
    // the decimal separator each case names.
    const NumberSeparators separators{c.DecimalSeparator, std::string(c.DecimalSeparator) == "," ? " " : ","};
    EXPECT_EQ(NormaliseNumberText(c.Type, c.Digits, c.Text, separators), c.Expected);
}

// Unreadable, empty and out-of-range texts become zero with the full decimals. Rounding is to the
// decimal count, so "1,255" gives "1,26" and "2,5" with no decimals gives "3". Eight decimals are
// honoured, while 9 and 255 give two.
INSTANTIATE_TEST_SUITE_P(
    Float, Leaving,
    testing::Values(LeavingCase{Float, 2, "3,", ",", "3,00"}, LeavingCase{Float, 2, "3,", ".", "3.00"},
                    LeavingCase{Float, 2, "", ",", "0,00"}, LeavingCase{Float, 2, "", ".", "0.00"},
                    LeavingCase{Float, 2, "abc", ",", "0,00"}, LeavingCase{Float, 2, ",", ",", "0,00"},
                    // A comma set from elsewhere reads as the decimal point on any system.
                    LeavingCase{Float, 2, "3,5", ".", "3.50"}, LeavingCase{Float, 2, "3.5", ".", "3.50"},
                    LeavingCase{Float, 2, "1,255", ",", "1,26"}, LeavingCase{Float, 2, "-2,5", ",", "-2,50"},
                    LeavingCase{Float, 2, ",5", ",", "0,50"}, LeavingCase{Float, 2, "1e999", ",", "0,00"},
                    LeavingCase{Float, 0, "2,5", ",", "3"}, LeavingCase{Float, 1, "2,25", ",", "2,3"},
                    LeavingCase{Float, 3, "2,5", ",", "2,500"}, LeavingCase{Float, 8, "1", ",", "1,00000000"},
                    LeavingCase{Float, 9, "1,5", ",", "1,50"}, LeavingCase{Float, 255, "1.5", ".", "1.50"}));

// An integer left as text becomes "0" when it is empty, unreadable or does not fit a signed 64-bit
// value. 9223372036854775807 is kept, and one more gives "0". "007" stays as typed while "00"
// becomes "0", and a trailing comma is dropped.
INSTANTIATE_TEST_SUITE_P(
    Integer, Leaving,
    testing::Values(LeavingCase{Integer, 2, "", ",", "0"}, LeavingCase{Integer, 2, "00", ",", "0"},
                    LeavingCase{Integer, 2, "007", ",", "007"}, LeavingCase{Integer, 2, "12,", ",", "12"},
                    LeavingCase{Integer, 2, "99999999999999999999", ",", "0"},
                    LeavingCase{Integer, 2, "9223372036854775807", ",", "9223372036854775807"},
                    LeavingCase{Integer, 2, "9223372036854775808", ",", "0"},
                    LeavingCase{Integer, 2, "-5", ",", "-5"}, LeavingCase{Integer, 2, "12x", ",", "0"},
                    LeavingCase{Integer, 2, "1 2", ",", "0"}, LeavingCase{Integer, 2, "-", ",", "0"},
                    LeavingCase{Integer, 2, "+-5", ",", "0"}));

// On a "." system a typed 3,5 is left as 3.50; typing on must not add a comma the box then cannot
// read, which turned "3.50,1" into 0.00.
TEST(LeavingThenTypingOn, OneSeparatorPerBox) {
    // A point system, whose other separator is the comma.
    const NumberSeparators point{".", ","};
    EditTyping typing;
    typing.Options() = PointNumbers();
    std::string text;
    for (const char32_t key : std::u32string(U"3,5")) {
        // Each of 3, comma and 5 must pass; the comma comes back as the point.
        const std::optional<char32_t> passed = typing.KeyTyped(text, text.size(), text.empty(), key);
        ASSERT_TRUE(passed);
        // Every key passed here is ASCII, so one char per key is its UTF-8 text.
        text += static_cast<char>(*passed);
    }
    // Leaving the box pads the number to two decimals, so the decimals are then full.
    text = NormaliseNumberText(TNumericType::nuFloat, 2, text, point);
    ASSERT_EQ(text, "3.50");
    // At the end of "3.50" neither separator may be added, and a digit is refused because both
    // decimals are taken.
    for (const char32_t key : {U',', U'.', U'1'})
        EXPECT_FALSE(typing.KeyTyped(text, text.size(), false, key));
    // At caret 0 the digit goes into the whole part, which still takes digits.
    EXPECT_EQ(typing.KeyTyped(text, 0, false, U'1'), U'1');
}

TEST(LeavingWithoutFilter, KeepsTheText) {
    // Without a number filter the text is kept as typed, trailing comma included.
    EXPECT_EQ(NormaliseNumberText(TNumericType::nuFalse, 2, "3,", NumberSeparators{",", " "}), "3,");
}

// An item index and its label.
struct NumberTextCase {
    int Index;
    const char* Expected;
};

void PrintTo(const NumberTextCase& c, std::ostream* os) { *os << "index " << c.Index; }

class ListItemNumber : public testing::TestWithParam<NumberTextCase> {};

// Labels count from one and are at least two digits wide: index 0 gives "01" and index 99 gives
// "100".
TEST_P(ListItemNumber, TwoDigitsAtLeast) {
    EXPECT_EQ(ListItemNumberText(GetParam().Index), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Items, ListItemNumber,
                         testing::Values(NumberTextCase{0, "01"}, NumberTextCase{8, "09"},
                                         NumberTextCase{9, "10"}, NumberTextCase{10, "11"},
                                         NumberTextCase{99, "100"}));

}  // namespace
}  // namespace korvane
