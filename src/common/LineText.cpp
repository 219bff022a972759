#include "common/LineText.h"

#include <cstddef>

namespace korvane {
namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at the start of text, or 0 when it is not one.
// invalidLength is then the length of its longest well-formed start (at least 1), the part that
// one U+FFFD stands for, as Unicode recommends.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t& invalidLength) {
    const auto lead = static_cast<unsigned char>(text[0]);
    invalidLength = 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t at = 1; at < length; ++at) {
        if (at >= text.size()) return 0;
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool fits = at == 1 ? byte >= low && byte <= high : IsContinuation(byte);
        if (!fits) return 0;
        invalidLength = at + 1;
    }
    return length;
}

}  // namespace

void AppendLineText(std::string& out, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            out += byte < 0x20 || byte == 0x7F ? ' ' : static_cast<char>(byte);
            ++at;
            continue;
        }
        std::size_t invalidLength = 1;
        const std::size_t length = Utf8CharacterLength(text.substr(at), invalidLength);
        if (length == 0) {
            out += ReplacementCharacter;
            at += invalidLength;
        } else if (byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
            out += ' ';  // U+0080..U+009F, the C1 control characters
            at += length;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
}

std::string LineText(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    AppendLineText(line, text);
    return line;
}

}  // namespace korvane
