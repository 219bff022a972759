#include "common/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/SystemTime.h"

namespace korvane {

namespace {

constexpr long long MillisecondsPerDay = 86'400'000;
constexpr long long MillisecondsPerHour = 3'600'000;
// Days from 1970-01-01 (the civil day count below) back to 1899-12-30.
constexpr long long UnixEpochDay = 25'569;
// 0001-01-01 and the day after 9999-12-31: outside them a value is clamped rather than decoded.
constexpr double FirstDay = -693'593.0;
constexpr double EndDay = 2'958'466.0;

long long FloorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long year, long long month, long long day) {
    year -= month <= 2 ? 1 : 0;
    const long long era = FloorDiv(year, 400);
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

void CivilFromDays(long long days, DateTimeParts& parts) {
    days += 719'468;
    const long long era = FloorDiv(days, 146'097);
    const long long dayOfEra = days - era * 146'097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    parts.Year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    parts.Month = static_cast<int>(month);
    parts.Day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
}

struct DayAndTime {
    long long Day = 0;          // days since 1899-12-30
    long long Millisecond = 0;  // of that day, 0..86399999
};

// The day is the floor of the value and the time its fraction rounded to the millisecond,
// a rounding up to midnight carrying into the next day.
DayAndTime Split(DateTime value) {
    if (!std::isfinite(value)) value = 0.0;
    value = std::clamp(value, FirstDay, EndDay - 1.0 / MillisecondsPerDay);
    const double day = std::floor(value);
    DayAndTime result{static_cast<long long>(day), std::llround((value - day) * MillisecondsPerDay)};
    if (result.Millisecond >= MillisecondsPerDay) {
        ++result.Day;
        result.Millisecond -= MillisecondsPerDay;
    }
    return result;
}

void AppendPadded(std::string& out, long long number, std::size_t width) {
    const std::string digits = std::to_string(number);
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

DateTime EncodeDateTime(const DateTimeParts& parts) {
    const long long day = DaysFromCivil(parts.Year, parts.Month, parts.Day) + UnixEpochDay;
    const long long millisecond =
        ((parts.Hour * 60LL + parts.Minute) * 60 + parts.Second) * 1000 + parts.Millisecond;
    return static_cast<double>(day) + static_cast<double>(millisecond) / MillisecondsPerDay;
}

DateTimeParts DecodeDateTime(DateTime value) {
    const DayAndTime split = Split(value);
    DateTimeParts parts;
    CivilFromDays(split.Day - UnixEpochDay, parts);
    long long ms = split.Millisecond;
    parts.Millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    parts.Second = static_cast<int>(ms % 60);
    ms /= 60;
    parts.Minute = static_cast<int>(ms % 60);
    parts.Hour = static_cast<int>(ms / 60);
    return parts;
}

int DayOfWeek(DateTime value) {
    // 1899-12-30 was a Saturday.
    return static_cast<int>((Split(value).Day % 7 + 13) % 7);
}

DateTime LocalDateTimeFromUnix(std::time_t seconds, int milliseconds) {
    milliseconds = std::clamp(milliseconds, 0, 999);
    const std::optional<LocalTimeParts> local = LocalTimeOf(static_cast<std::int64_t>(seconds));
    if (!local) {
        return static_cast<double>(UnixEpochDay) +
               (static_cast<double>(seconds) * 1000 + milliseconds) / MillisecondsPerDay;
    }
    DateTimeParts parts;
    parts.Year = local->Year;
    parts.Month = local->Month;
    parts.Day = local->Day;
    parts.Hour = local->Hour;
    parts.Minute = local->Minute;
    parts.Second = std::min(local->Second, 59);  // a leap second is shown as the one before it
    parts.Millisecond = milliseconds;
    return EncodeDateTime(parts);
}

double UnixSecondsFromLocal(DateTime local) {
    const double asIfUtc = (local - static_cast<double>(UnixEpochDay)) * (MillisecondsPerDay / 1000);
    // The offset in force at the first guess can differ from the one at the moment itself when a
    // change lies between them; a second look settles it.
    double seconds = asIfUtc;
    for (int look = 0; look < 2; ++look) {
        const std::optional<LocalTimeParts> parts =
            LocalTimeOf(static_cast<std::int64_t>(std::floor(seconds)));
        if (!parts) break;
        seconds = asIfUtc - static_cast<double>(parts->UtcOffsetSeconds);
    }
    return seconds;
}

std::string FormatDateTime(std::string_view pattern, DateTime value) {
    static constexpr const char* DayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};
    const DateTimeParts parts = DecodeDateTime(value);
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("yyyy")) {
            AppendPadded(out, parts.Year, 4);
            i += 4;
        } else if (rest.starts_with("dddd")) {
            out += DayNames[DayOfWeek(value)];
            i += 4;
        } else if (rest.starts_with("zzz")) {
            AppendPadded(out, parts.Millisecond, 3);
            i += 3;
        } else if (rest.starts_with("mm")) {
            AppendPadded(out, parts.Month, 2);
            i += 2;
        } else if (rest.starts_with("dd")) {
            AppendPadded(out, parts.Day, 2);
            i += 2;
        } else if (rest.starts_with("hh")) {
            AppendPadded(out, parts.Hour, 2);
            i += 2;
        } else if (rest.starts_with("nn")) {
            AppendPadded(out, parts.Minute, 2);
            i += 2;
        } else if (rest.starts_with("ss")) {
            AppendPadded(out, parts.Second, 2);
            i += 2;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

long long WholeDaysBetween(DateTime start, DateTime now) {
    // Counted on milliseconds, so a span of exactly 25 hours that lands a hair short in floating
    // point still holds 25 whole hours.
    double span = std::fabs(now - start);
    if (std::isnan(span)) return 0;
    span = std::min(span, EndDay - FirstDay);
    const long long spanMs = std::llround(span * MillisecondsPerDay);
    return spanMs / MillisecondsPerHour / 24;
}

}  // namespace korvane
