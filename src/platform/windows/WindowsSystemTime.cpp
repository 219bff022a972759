/*
 * Reads the wall clock as Unix seconds plus nanoseconds, counts monotonic nanoseconds from the
 * performance counter, and breaks a Unix second into local calendar parts along with the zone's
 * UTC offset. Each function converts with integer arithmetic on FILETIME's 100-nanosecond ticks or
 * on counter ticks.
 */
#include <windows.h>

#include "platform/SystemTime.h"
#include "platform/windows/WideText.h"

namespace korvane {

UnixTime WallClockNow() {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    // The result counts 100-nanosecond ticks since the Unix epoch. For example, 15'000'000 ticks
    // become 1 second and 500'000'000 nanoseconds.
    const std::uint64_t sinceUnix = windows::Ticks(now) - windows::UnixEpochTicks;
    return {static_cast<std::int64_t>(sinceUnix / 10'000'000u),
            static_cast<std::int32_t>((sinceUnix % 10'000'000u) * 100u)};
}

std::uint64_t MonotonicNanoseconds() {
    LARGE_INTEGER counter{}, frequency{};
    ::QueryPerformanceCounter(&counter);
    ::QueryPerformanceFrequency(&frequency);
    const auto ticks = static_cast<std::uint64_t>(counter.QuadPart);
    const auto perSecond = static_cast<std::uint64_t>(frequency.QuadPart);
    // Whole seconds and the remainder are scaled separately so that ticks times 1e9 cannot
    // overflow. For example, at 10'000'000 counts per second, 25'000'000 counts give 2'000'000'000
    // plus 500'000'000 nanoseconds.
    return ticks / perSecond * 1'000'000'000u + ticks % perSecond * 1'000'000'000u / perSecond;
}

std::optional<LocalTimeParts> LocalTimeOf(std::int64_t unixSeconds) {
    // FILETIME reaches from 1601 to 30827; a moment outside cannot be expressed.
    constexpr std::int64_t EarliestUnixSeconds = -11644473600LL;
    // EarliestUnixSeconds is minus the seconds from 1601 to 1970, so subtracting it below gives
    // seconds since 1601.
    constexpr std::int64_t LatestUnixSeconds = 910692730085LL;
    if (unixSeconds < EarliestUnixSeconds || unixSeconds > LatestUnixSeconds) return std::nullopt;
    const std::uint64_t ticks = static_cast<std::uint64_t>(unixSeconds - EarliestUnixSeconds) * 10'000'000u;
    const FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    // The zone's own daylight-saving dates for the date's year. The Ex form, which also knows the
    // dynamic rules of past years, aborts under Wine, where the Windows build is tested.
    SYSTEMTIME universal{}, local{};
    if (!::FileTimeToSystemTime(&utc, &universal) ||
        !::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
        return std::nullopt;
    }
    FILETIME localTime{};
    if (!::SystemTimeToFileTime(&local, &localTime)) return std::nullopt;
    const auto offsetTicks =
        static_cast<std::int64_t>(windows::Ticks(localTime)) - static_cast<std::int64_t>(ticks);
    return LocalTimeParts{.Year = local.wYear,
                          .Month = local.wMonth,
                          .Day = local.wDay,
                          .Hour = local.wHour,
                          .Minute = local.wMinute,
                          .Second = local.wSecond,
                          .WeekDay = local.wDayOfWeek,
                          .UtcOffsetSeconds = static_cast<long>(offsetTicks / 10'000'000)};
}

}  // namespace korvane
