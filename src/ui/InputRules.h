#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/Colour.h"
#include "common/PictureFormat.h"

namespace korvane {

// The colours the input controls start with.
inline constexpr Rgb InputBackColor{227, 242, 243};
inline constexpr Rgb InputBackColorOnEnter{175, 234, 255};
inline constexpr Rgb EnhancedListBoxColor{202, 212, 239};

// The typing filter of an edit box.
enum class TNumericType { nuFalse, nuInteger, nuFloat };

// The keys that reach the typing rules besides printable characters, as the characters they type.
inline constexpr char32_t BackspaceKey = U'\b';
inline constexpr char32_t EnterKey = U'\r';

// The decimal filter accepts this comma whatever the user's decimal separator is; it types the
// box's own separator.
inline constexpr char32_t TypedComma = U',';

struct EditTypingOptions {
    TNumericType OnlyNumbers = TNumericType::nuFalse;
    int NumberOfDigitsAfterDecimal = 2;
    bool NameFormat = false;
    bool BigInitLetter = false;
    // The one decimal separator a float box types and reads: the user's, so that the text it is
    // left with on losing the focus is typed on with the same separator.
    char32_t DecimalSeparator = TypedComma;
};

// Whether the number filter of type lets key through. text and caret (counted in characters
// from 0) are as they were before the key; nuFalse lets everything through. A float box holds at
// most one decimalSeparator, which is the only separator key it takes.
bool NumberKeyAccepted(TNumericType type, int digitsAfterDecimal, std::string_view text, std::size_t caret,
                       char32_t key, char32_t decimalSeparator = TypedComma);

// The capital of a-z and of á é í ó ő ö ú ű ü; any other character comes back unchanged.
char32_t CapitalLetter(char32_t character);

// The typing rules of an edit box, with the one thing they remember between keys: whether the
// last key was a space, which starts a new word for NameFormat.
class EditTyping {
public:
    EditTypingOptions& Options() { return options_; }
    const EditTypingOptions& Options() const { return options_; }

    // The key to pass on, perhaps turned into a capital, or nothing when it is dropped.
    // text and caret (in characters) are as before the key; wholeTextSelected holds for an empty text too.
    std::optional<char32_t> KeyTyped(std::string_view text, std::size_t caret, bool wholeTextSelected,
                                     char32_t key);

private:
    EditTypingOptions options_;
    bool afterSpace_ = false;
};

// The text a number box is left with when it loses the focus. Conversion and output use the
// user's decimal separator, which is the one the box types; a comma (text set from elsewhere) is
// read as the decimal point too. nuFalse keeps text as it is.
std::string NormaliseNumberText(TNumericType type, int digitsAfterDecimal, std::string_view text,
                                const NumberSeparators& separators);

// The number written in the box of the enhanced list for the item at index: two digits at least.
std::string ListItemNumberText(int index);

}  // namespace korvane
