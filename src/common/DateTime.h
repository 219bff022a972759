#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace korvane {

// A local date-time as days since 1899-12-30, the fraction being the time of day.
using DateTime = double;

// 9999-12-31 plus a day: no stored date lies on or beyond it.
inline constexpr DateTime LatestDateTime = 2958466;
// Whether a date read from a file can be one the program wrote: finite, from 1899-12-30 to 9999.
inline bool IsPlausibleDateTime(DateTime value) { return value >= 0 && value < LatestDateTime; }

struct DateTimeParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

DateTime EncodeDateTime(const DateTimeParts& parts);
DateTimeParts DecodeDateTime(DateTime value);
// 0 = Sunday .. 6 = Saturday.
int DayOfWeek(DateTime value);

// Local time of a POSIX time stamp with its milliseconds.
DateTime LocalDateTimeFromUnix(std::time_t seconds, int milliseconds);
// The POSIX time stamp of a local time, at the offset from UTC the zone had then, so that a time
// from before a daylight-saving change keeps its own offset. A local time the zone skips or
// repeats gets one of the moments near it.
double UnixSecondsFromLocal(DateTime local);

// Formats with the time-stamp patterns of the program: "yyyy" "mm" "dd" "hh" "nn" "ss" "zzz"
// and "dddd" (the English day name); every other character is copied. "mm" right after
// "hh" or "h:" is still the month: minutes are always "nn".
std::string FormatDateTime(std::string_view pattern, DateTime value);

// Whole hours from start to now, div 24 (the day count of a running time).
long long WholeDaysBetween(DateTime start, DateTime now);

}  // namespace korvane
