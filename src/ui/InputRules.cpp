#include "ui/InputRules.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace korvane {

namespace {

// What a float box becomes when its text is not a number. It keeps the comma that typing
// offers, even where the user's decimal separator is another character.

constexpr int MaxShownDecimals = 8;

bool IsDigit(char32_t key) { return key >= U'0' && key <= U'9'; }

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char byte : utf8) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string_view TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Reads a decimal number written with the user's decimal separator and an optional exponent, the
// way the user would write it; rejects anything else, and values beyond the range of a double.
std::optional<double> ParseFloat(std::string_view text, std::string_view decimalSeparator) {
    text = TrimSpaces(text);
    std::string plain;
    std::size_t i = 0;
    const auto takeDigits = [&] {
        std::size_t taken = 0;
        for (; i < text.size() && IsDigit(static_cast<unsigned char>(text[i])); ++i, ++taken)
            plain += text[i];
        return taken;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') plain += '-';
        ++i;
    }
    std::size_t mantissaDigits = takeDigits();
    if (!decimalSeparator.empty() && text.substr(i).starts_with(decimalSeparator)) {
        plain += '.';
        i += decimalSeparator.size();
        mantissaDigits += takeDigits();
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        if (takeDigits() == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;

    double value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (const char c : digits) {
        if (!IsDigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    // from_chars reads a minus sign but not a plus sign.
    if (text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string FloatPicture(int digitsAfterDecimal) {
    if (digitsAfterDecimal == 0) return "0";
    if (digitsAfterDecimal < 0 || digitsAfterDecimal > MaxShownDecimals) return "0.00";
    return "0." + std::string(static_cast<std::size_t>(digitsAfterDecimal), '0');
}

}  // namespace

bool NumberKeyAccepted(TNumericType type, int digitsAfterDecimal, std::string_view text, std::size_t caret,
                       char32_t key, char32_t decimalSeparator) {
    const bool controlKey = key == BackspaceKey || key == EnterKey;
    switch (type) {
        case TNumericType::nuFalse:
            return true;
        case TNumericType::nuInteger:
            return controlKey || IsDigit(key);
        case TNumericType::nuFloat:
            break;
    }
    if (!controlKey && !IsDigit(key) && key != decimalSeparator) return false;

    const std::string separator = Utf8Of(decimalSeparator);
    const std::size_t separatorByte = text.find(separator);
    if (separatorByte == std::string_view::npos) return true;
    if (key == decimalSeparator) return false;
    if (digitsAfterDecimal <= 0 || controlKey) return true;

    const std::size_t digitsAfterSeparator = CharacterCount(text.substr(separatorByte + separator.size()));
    if (digitsAfterSeparator < static_cast<std::size_t>(digitsAfterDecimal)) return true;
    // With the decimals full, digits can still go into the whole part, before the separator.
    const std::size_t separatorIndex = CharacterCount(text.substr(0, separatorByte));
    return caret <= separatorIndex;
}

char32_t CapitalLetter(char32_t character) {
    if (character >= U'a' && character <= U'z') return character - (U'a' - U'A');
    switch (character) {
        case U'á':
            return U'Á';
        case U'é':
            return U'É';
        case U'í':
            return U'Í';
        case U'ó':
            return U'Ó';
        case U'ő':
            return U'Ő';
        case U'ö':
            return U'Ö';
        case U'ú':
            return U'Ú';
        case U'ű':
            return U'Ű';
        case U'ü':
            return U'Ü';
        default:
            return character;
    }
}

std::optional<char32_t> EditTyping::KeyTyped(std::string_view text, std::size_t caret, bool wholeTextSelected,
                                             char32_t key) {
    if (options_.OnlyNumbers != TNumericType::nuFalse) {
        // The comma key types the box's separator, so a box never holds two kinds.
        if (options_.OnlyNumbers == TNumericType::nuFloat && key == TypedComma)
            key = options_.DecimalSeparator;
        if (!NumberKeyAccepted(options_.OnlyNumbers, options_.NumberOfDigitsAfterDecimal, text, caret, key,
                               options_.DecimalSeparator)) {
            return std::nullopt;
        }
        return key;
    }
    if (options_.NameFormat) {
        if (afterSpace_ || wholeTextSelected) key = CapitalLetter(key);
        // The first key into an empty box leaves the word state alone: it is capitalised anyway.
        if (!text.empty()) afterSpace_ = key == U' ';
    } else if (options_.BigInitLetter && wholeTextSelected) {
        key = CapitalLetter(key);
    }
    return key;
}

std::string NormaliseNumberText(TNumericType type, int digitsAfterDecimal, std::string_view text,
                                const NumberSeparators& separators) {
    if (type == TNumericType::nuFalse) return std::string(text);
    if (text.ends_with(',')) text.remove_suffix(1);

    if (type == TNumericType::nuFloat) {
        // The box only lets a comma be typed: read it as the decimal point also where the system
        // writes another one, so a typed 3,5 is not lost on such a system.
        std::optional<double> value = ParseFloat(text, separators.Decimal);
        if (!value && separators.Decimal != ",") value = ParseFloat(text, ",");
        if (!value) return FormatFloat("0.00", 0, separators);
        return FormatFloat(FloatPicture(digitsAfterDecimal), *value, separators);
    }

    const std::optional<std::int64_t> value = ParseInt64(text);
    if (!value || *value == 0) return "0";
    return std::string(text);
}

std::string ListItemNumberText(int index) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", index + 1);
    return buffer;
}

}  // namespace korvane
