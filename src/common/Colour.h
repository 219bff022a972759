/*
 * Plain 8-bit RGB triples compared member by member, with the named colours the windows share as
 * constexpr constants, so they can be used in constant expressions.
 */
#pragma once

#include <cstdint>

namespace korvane {

struct Rgb {
    std::uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The named colours the windows use.
namespace colours {
inline constexpr Rgb MoneyGreen{192, 220, 192};
inline constexpr Rgb Olive{128, 128, 0};
inline constexpr Rgb MedGray{160, 160, 164};
inline constexpr Rgb SkyBlue{166, 202, 240};
inline constexpr Rgb Maroon{128, 0, 0};
inline constexpr Rgb Silver{192, 192, 192};
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Cream{255, 251, 240};
inline constexpr Rgb BarGreen{38, 188, 56};
}  // namespace colours

}  // namespace korvane
