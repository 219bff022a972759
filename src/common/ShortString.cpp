#include "common/ShortString.h"

#include <algorithm>

namespace korvane {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence a lead byte starts; 0 for a byte that cannot start one.
std::size_t SequenceBytes(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (!IsContinuation(byteAt(maxBytes))) return text.substr(0, maxBytes);

    // The first byte left out continues a character: find where that character starts. A sequence
    // has at most three continuation bytes, so a longer run is broken text, cut where asked.
    std::size_t lead = maxBytes;
    while (lead > 0 && maxBytes - lead < 4 && IsContinuation(byteAt(lead))) --lead;
    const std::size_t length = SequenceBytes(byteAt(lead));
    if (IsContinuation(byteAt(lead)) || length < 2 || lead + length <= maxBytes)
        return text.substr(0, maxBytes);
    return text.substr(0, lead);
}

void WriteShortString(std::span<std::uint8_t, ShortStringFieldBytes> field, std::string_view text) {
    const std::string_view kept = CutUtf8(text, ShortStringFieldBytes - 1);
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    field[0] = static_cast<std::uint8_t>(kept.size());
    std::copy(kept.begin(), kept.end(), field.begin() + 1);
}

std::string ReadShortString(std::span<const std::uint8_t, ShortStringFieldBytes> field) {
    const std::size_t length = std::min<std::size_t>(field[0], ShortStringFieldBytes - 1);
    return std::string(field.begin() + 1, field.begin() + 1 + static_cast<std::ptrdiff_t>(length));
}

}  // namespace korvane
