#include "common/PictureFormat.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace korvane {

namespace {

struct Picture {
    std::size_t MinIntegerDigits = 0;
    std::size_t Decimals = 0;
    bool Grouping = false;
};

Picture ParsePicture(std::string_view picture) {
    Picture result;
    bool afterPoint = false;
    for (char c : picture) {
        if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            result.Grouping = true;
        } else if (c == '0') {
            ++(afterPoint ? result.Decimals : result.MinIntegerDigits);
        }
    }
    return result;
}

// Adds one unit in the last place of a string of decimal digits; returns false on carry out.
bool IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return true;
        }
        *it = '0';
    }
    return false;
}

std::string GroupThousands(std::string_view digits, const std::string& separator) {
    std::string result;
    result.reserve(digits.size() + digits.size() / 3 * separator.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) result += separator;
        result += digits[i];
    }
    return result;
}

}  // namespace

std::string FormatFloat(std::string_view picture, double value, const NumberSeparators& separators) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

    const Picture pic = ParsePicture(picture);

    // The shortest decimal text that reads back as the same double is what the user thinks the value
    // is, so rounding it as text makes 2.675 or 0.125 round up as they look, not as their binary
    // neighbours would. 330 characters hold the longest fixed form of any double.
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    if (ec != std::errc()) return "NAN";
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));

    const std::size_t point = text.find('.');
    std::string integerDigits(text.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));

    const std::size_t decimals = pic.Decimals;
    bool roundUp = false;
    if (fraction.size() > decimals) {
        roundUp = fraction[decimals] >= '5';
        fraction.resize(decimals);
    } else {
        fraction.append(decimals - fraction.size(), '0');
    }

    std::string digits = integerDigits + fraction;
    if (roundUp && !IncrementDigits(digits)) digits.insert(digits.begin(), '1');
    integerDigits = digits.substr(0, digits.size() - decimals);
    fraction = digits.substr(digits.size() - decimals);

    const bool isZero = digits.find_first_not_of('0') == std::string::npos;

    const std::size_t firstSignificant = integerDigits.find_first_not_of('0');
    integerDigits.erase(0, firstSignificant == std::string::npos ? integerDigits.size() : firstSignificant);
    if (integerDigits.size() < pic.MinIntegerDigits) {
        integerDigits.insert(0, pic.MinIntegerDigits - integerDigits.size(), '0');
    }

    std::string result;
    if (value < 0 && !isZero) result += '-';
    result += pic.Grouping ? GroupThousands(integerDigits, separators.Thousands) : integerDigits;
    if (decimals > 0) {
        result += separators.Decimal;
        result += fraction;
    }
    if (integerDigits.empty() && decimals == 0) result += '0';
    return result;
}

long long RoundHalfEven(double x) {
    if (std::isnan(x)) return 0;
    // Beyond this every double is already an integer, and the cast below must stay in range.
    constexpr double limit = 9.2e18;
    if (x >= limit) return std::numeric_limits<long long>::max();
    if (x <= -limit) return std::numeric_limits<long long>::min();

    const double below = std::floor(x);
    const double distance = x - below;  // exact for every double
    double rounded = below;
    if (distance > 0.5) {
        rounded = below + 1.0;
    } else if (distance == 0.5 && std::fmod(below, 2.0) != 0.0) {
        rounded = below + 1.0;
    }
    return static_cast<long long>(rounded);
}

}  // namespace korvane
