#include "common/PlainText.h"

#include <cstdint>

namespace korvane {

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at the start of text and its code point; 0 when the
// bytes there are no valid sequence (overlong forms and surrogates included).
std::size_t SequenceAt(std::string_view text, std::uint32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, codePoint = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, codePoint = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

bool IsControl(std::uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

}  // namespace

bool IsPlainText(std::string_view text) {
    while (!text.empty()) {
        std::uint32_t codePoint = 0;
        const std::size_t length = SequenceAt(text, codePoint);
        if (length == 0 || IsControl(codePoint)) return false;
        text.remove_prefix(length);
    }
    return true;
}

namespace {

// The text with each byte that is not part of a valid UTF-8 sequence replaced by U+FFFD, and each
// control character by a space when controlsToSpaces.
std::string Repaired(std::string_view text, bool controlsToSpaces) {
    std::string repaired;
    repaired.reserve(text.size());
    while (!text.empty()) {
        std::uint32_t codePoint = 0;
        const std::size_t length = SequenceAt(text, codePoint);
        if (length == 0) {
            repaired += ReplacementCharacter;
            text.remove_prefix(1);
            continue;
        }
        if (controlsToSpaces && IsControl(codePoint))
            repaired += ' ';
        else
            repaired += text.substr(0, length);
        text.remove_prefix(length);
    }
    return repaired;
}

}  // namespace

std::string PlainText(std::string_view text) { return Repaired(text, true); }

std::string ValidUtf8(std::string_view text) { return Repaired(text, false); }

}  // namespace korvane
