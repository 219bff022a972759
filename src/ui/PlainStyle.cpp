/*
 * Parses a style sheet without selectors into a PlainStyle, or rejects it. ParsePlainStyle splits
 * the text on semicolons and each declaration on its first colon. It lowercases the property name
 * and hands the value to a reader for that property: Number for the pixel size and Colour for the
 * two colours. SetOnce stores each result and turns a repeated property or a reader's failure into
 * a rejection. Any rejection ends the whole parse with none.
 */
#include "ui/PlainStyle.h"

#include <charconv>

#include "common/AsciiCase.h"

namespace korvane {
namespace {

// A whole decimal number from 0 to max, nothing else.
std::optional<int> Number(std::string_view text, int max) {
    // Blanks around the number are allowed, because from_chars itself would fail on a leading
    // space.
    text = TrimBlanks(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading minus and stops at the first character that is not a digit, so
    // end must reach the end of the text. As a result, "12px" or "1.5" give none, and so do a
    // value above max and an int overflow (result_out_of_range).
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < 0 || value > max)
        return std::nullopt;
    return value;
}

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

std::optional<Rgb> Colour(std::string_view value) {
    // Only the seven-character form is read, so #rgb shorthand is refused. Each pair of hex digits
    // is one channel: #1A0080 gives 26, 0, 128.
    if (value.size() == 7 && value.front() == '#') {
        std::uint8_t parts[3]{};
        for (int i = 0; i < 3; ++i) {
            const auto high = HexDigit(value[1 + 2 * i]);
            const auto low = HexDigit(value[2 + 2 * i]);
            if (!high || !low) return std::nullopt;
            parts[i] = static_cast<std::uint8_t>(*high * 16 + *low);
        }
        return Rgb{parts[0], parts[1], parts[2]};
    }
    // The prefix is compared case-sensitively, so "RGB(" is refused, while hex digits may be in
    // either case.
    if (!value.starts_with("rgb(") || !value.ends_with(')')) return std::nullopt;
    // This is the text between "rgb(" and ")": "rgb(0, 0, 128)" leaves "0, 0, 128".
    std::string_view rest = value.substr(4, value.size() - 5);
    std::uint8_t parts[3]{};
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = rest.find(',');
        // The first two parts need a comma after them and the third must have none. Thus
        // "rgb(1,2)" fails at its second part and "rgb(1,2,3,4)" fails at its third.
        if ((comma == std::string_view::npos) != (i == 2)) return std::nullopt;
        // Number trims the part, so blanks after the commas are fine. Each channel must be from 0
        // to 255.
        const auto part = Number(rest.substr(0, comma), 255);
        if (!part) return std::nullopt;
        parts[i] = static_cast<std::uint8_t>(*part);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return Rgb{parts[0], parts[1], parts[2]};
}

// Sets slot from value once; a second declaration of the same property is not plain.
template <class T>
bool SetOnce(std::optional<T>& slot, std::optional<T> value) {
    if (slot || !value) return false;
    slot = value;
    return true;
}

}  // namespace

std::optional<PlainStyle> ParsePlainStyle(std::string_view sheet) {
    PlainStyle style;
    bool any = false;
    std::optional<bool> bold;
    while (!sheet.empty()) {
        const std::size_t semicolon = sheet.find(';');
        const std::string_view declaration = TrimBlanks(sheet.substr(0, semicolon));
        // The last declaration may lack its semicolon. Empty pieces, such as those from ";;" or a
        // trailing ";", are skipped by the check below.
        sheet = semicolon == std::string_view::npos ? std::string_view{} : sheet.substr(semicolon + 1);
        if (declaration.empty()) continue;
        const std::size_t colon = declaration.find(':');
        // A declaration without a colon makes the whole sheet malformed.
        if (colon == std::string_view::npos) return std::nullopt;
        const std::string name = AsciiLower(TrimBlanks(declaration.substr(0, colon)));
        const std::string_view value = TrimBlanks(declaration.substr(colon + 1));
        bool taken = false;
        if (name == "font-size") {
            // The size needs a "px" suffix and a whole number from 1 to 1000. "11px" gives 11 and
            // so does "11 px", since Number trims the blank. "12pt" is refused, and "0px" is
            // stored but then fails the check for a size above zero.
            taken = value.ends_with("px") &&
                    SetOnce(style.PixelSize, Number(value.substr(0, value.size() - 2), 1000)) &&
                    *style.PixelSize > 0;
        } else if (name == "font-weight") {
            // Only the exact value "bold" is read, so "normal", "Bold" or a number reject the
            // sheet. When no weight is given, bold stays empty and becomes false at the end.
            taken = value == "bold" && SetOnce(bold, std::optional{true});
        } else if (name == "color") {
            taken = SetOnce(style.Text, Colour(value));
        } else if (name == "background-color") {
            taken = SetOnce(style.Background, Colour(value));
        }
        // An unknown property also leaves taken false, so a sheet containing "margin: 2px" is
        // rejected whole.
        if (!taken) return std::nullopt;
        any = true;
    }
    // A sheet made only of blanks and semicolons gives none rather than an empty style.
    if (!any) return std::nullopt;
    style.Bold = bold.value_or(false);
    return style;
}

}  // namespace korvane
