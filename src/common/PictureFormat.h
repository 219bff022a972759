#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The user's separators. They are strings because some locales use a multi-byte character
// (a narrow no-break space) as thousands separator.
struct NumberSeparators {
    std::string Decimal = ".";
    std::string Thousands = ",";
};

// Formats value with a picture format: "0" a digit always written, "." the decimal separator,
// and a "," anywhere in the picture switches on thousands grouping of the integer part.
// The value is rounded half away from zero to the digits shown. Supported pictures:
// "0", "00", "000", "0.0", "0.00", "00.00", "000.00", ",0", ",00", "0,", ",0.00".
std::string FormatFloat(std::string_view picture, double value, const NumberSeparators& separators);

// x rounded to the nearest integer, halves to the even neighbour.
long long RoundHalfEven(double x);

}  // namespace korvane
