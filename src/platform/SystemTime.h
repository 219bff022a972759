#pragma once

#include <cstdint>
#include <optional>

// The clocks and the local time zone of the machine, implemented once per system by the backend
// the build chose.
namespace korvane {

// A moment of the wall clock: seconds since 1970 UTC with the nanoseconds past that second.
struct UnixTime {
    std::int64_t Seconds = 0;
    std::int32_t Nanoseconds = 0;
};
UnixTime WallClockNow();

// A clock that never goes back while the machine runs; its start is of no meaning.
std::uint64_t MonotonicNanoseconds();

// A moment broken down into the machine's local time.
struct LocalTimeParts {
    int Year = 0;
    int Month = 0;  // 1..12
    int Day = 0;    // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;   // 0..60, a leap second being 60
    int WeekDay = 0;  // 0 = Sunday .. 6 = Saturday
    long UtcOffsetSeconds = 0;
};
// Nothing when the zone cannot express the moment.
std::optional<LocalTimeParts> LocalTimeOf(std::int64_t unixSeconds);

}  // namespace korvane
