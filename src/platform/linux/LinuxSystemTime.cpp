/*
 * Reads the system clocks: wall-clock time since the Unix epoch, a monotonic nanosecond count for
 * measuring intervals, and the local calendar parts of a Unix time.
 */
#include <time.h>

#include "platform/SystemTime.h"

namespace korvane {

UnixTime WallClockNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return {static_cast<std::int64_t>(now.tv_sec), static_cast<std::int32_t>(now.tv_nsec)};
}

std::uint64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Not moved when the wall clock is set; tv_sec 3 and tv_nsec 250 give 3'000'000'250.
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
}

std::optional<LocalTimeParts> LocalTimeOf(std::int64_t unixSeconds) {
    const time_t seconds = static_cast<time_t>(unixSeconds);
    tm local{};
    // Null when the seconds give a year that cannot be represented.
    if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted.
    return LocalTimeParts{.Year = local.tm_year + 1900,
                          .Month = local.tm_mon + 1,
                          .Day = local.tm_mday,
                          .Hour = local.tm_hour,
                          .Minute = local.tm_min,
                          .Second = local.tm_sec,
                          .WeekDay = local.tm_wday,
                          .UtcOffsetSeconds = local.tm_gmtoff};
}

}  // namespace korvane
