#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr std::size_t ShortStringFieldBytes = 256;

// The longest prefix of text of at most maxBytes bytes that does not split a UTF-8 character.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

// One length byte and up to 255 characters in a 256-byte field; the unused tail is zeroed.
// Longer text is cut without splitting a UTF-8 character.
void WriteShortString(std::span<std::uint8_t, ShortStringFieldBytes> field, std::string_view text);
// Reads the length byte and that many characters; the bytes after them are ignored.
std::string ReadShortString(std::span<const std::uint8_t, ShortStringFieldBytes> field);

}  // namespace korvane
