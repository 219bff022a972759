/*
 * Reads the wall clock and makes a local DateTime, dropping nanoseconds below whole milliseconds.
 */
#include "common/Clock.h"

#include "platform/SystemTime.h"

namespace korvane {

DateTime SystemClock::Now() {
    const UnixTime now = WallClockNow();
    return LocalDateTimeFromUnix(static_cast<std::time_t>(now.Seconds),
                                 static_cast<int>(now.Nanoseconds / 1'000'000));
}

}  // namespace korvane
