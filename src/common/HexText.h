#pragma once

#include <span>
#include <string>

namespace korvane {

enum class HexCase { Upper, Lower };

// Every byte as its two hexadecimal digits, high half first, as digests are written.
inline std::string HexText(std::span<const unsigned char> bytes, HexCase letters) {
    const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

}  // namespace korvane
