/*
 * Checks the day-number DateTime, a double counting days from day zero whose fraction is the time
 * of day. EncodeDateTime and DecodeDateTime convert to and from calendar parts, and decoding
 * rounds to the nearest millisecond. DayOfWeek, FormatDateTime and WholeDaysBetween work on the
 * same number, and RunningTime combines the last two. Outside Windows, the FixedTimeZone fixture
 * sets a zone with Use before each conversion between Unix stamps and local DateTime values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "common/Clock.h"
#include "common/DateTime.h"
#include "support/FixedTimeZone.h"

namespace korvane {
namespace {

// Turns a millisecond offset into a fraction of one day, the unit a DateTime counts in.
constexpr double MillisecondsPerDay = 86'400'000.0;

DateTimeParts Parts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    return DateTimeParts{year, month, day, hour, minute, second, ms};
}

void ExpectSameParts(const DateTimeParts& actual, const DateTimeParts& expected) {
    EXPECT_EQ(actual.Year, expected.Year);
    EXPECT_EQ(actual.Month, expected.Month);
    EXPECT_EQ(actual.Day, expected.Day);
    EXPECT_EQ(actual.Hour, expected.Hour);
    EXPECT_EQ(actual.Minute, expected.Minute);
    EXPECT_EQ(actual.Second, expected.Second);
    EXPECT_EQ(actual.Millisecond, expected.Millisecond);
}

TEST(EncodeDateTime, KnownDayNumbers) {
    EXPECT_EQ(EncodeDateTime(Parts(1899, 12, 30)), 0.0);
    EXPECT_EQ(EncodeDateTime(Parts(1900, 1, 1)), 2.0);
    // 25569 is also what a Unix stamp of zero gives at UTC, which the zone test below checks.
    EXPECT_EQ(EncodeDateTime(Parts(1970, 1, 1)), 25569.0);

    const DateTime value = EncodeDateTime(Parts(2024, 3, 15, 14, 30, 5));
    EXPECT_EQ(std::floor(value), 45366.0);
    // The fraction is the seconds of the day over 86400: 52205 / 86400 ≈ 0.604225.
    EXPECT_NEAR(value - 45366.0, (14 * 3600 + 30 * 60 + 5) / 86400.0, 1e-9);
}

TEST(DateTimeParts, RoundTripsThroughEncoding) {
    // The cases touch day zero, the last millisecond of a day, leap days, century years and the
    // largest four-digit year.
    const DateTimeParts cases[] = {
        Parts(1899, 12, 30),
        Parts(1900, 2, 28, 23, 59, 59, 999),
        Parts(1900, 3, 1),
        Parts(2000, 2, 29, 12, 0, 0, 1),
        Parts(2023, 12, 31, 23, 59, 59, 999),
        Parts(2024, 3, 15, 14, 30, 5, 123),
        Parts(2100, 3, 1, 0, 0, 0, 500),
        Parts(9999, 12, 31, 23, 59, 59, 999),
    };
    for (const DateTimeParts& parts : cases) {
        SCOPED_TRACE(testing::Message() << parts.Year << '-' << parts.Month << '-' << parts.Day);
        ExpectSameParts(DecodeDateTime(EncodeDateTime(parts)), parts);
    }
}

TEST(DateTimeParts, EveryTimeOfDayRoundTrips) {
    // A prime step visits every digit position of hours, minutes, seconds and milliseconds.
    for (const DateTimeParts& day : {Parts(1900, 1, 1), Parts(2024, 3, 15), Parts(2999, 6, 30)}) {
        // Stepping by 997 ms gives about 86,660 times per day; ASSERT stops at the first mismatch
        // instead of reporting thousands.
        for (int ms = 0; ms < 86'400'000; ms += 997) {
            DateTimeParts parts = day;
            parts.Hour = ms / 3'600'000;
            parts.Minute = ms / 60'000 % 60;
            parts.Second = ms / 1000 % 60;
            parts.Millisecond = ms % 1000;
            const DateTimeParts decoded = DecodeDateTime(EncodeDateTime(parts));
            ASSERT_EQ(decoded.Day, parts.Day) << ms;
            // The decoded fields are summed back to milliseconds, so a wrong carry between fields
            // shows up as one wrong total.
            ASSERT_EQ(decoded.Hour * 3'600'000 + decoded.Minute * 60'000 + decoded.Second * 1000 +
                          decoded.Millisecond,
                      ms);
        }
    }
}

TEST(DecodeDateTime, RoundsToNearestMillisecondWithCarry) {
    const DateTime midnight = EncodeDateTime(Parts(2024, 3, 15));
    // 86,399,999.6 ms rounds up to a whole day and must carry into the next day's midnight.
    // Likewise, 59,999.6 carries into the minute and 1,000.4 rounds down, and the last case
    // carries across the end of a year.
    ExpectSameParts(DecodeDateTime(midnight + 86'399'999.6 / MillisecondsPerDay), Parts(2024, 3, 16));
    ExpectSameParts(DecodeDateTime(midnight + 59'999.6 / MillisecondsPerDay), Parts(2024, 3, 15, 0, 1, 0, 0));
    ExpectSameParts(DecodeDateTime(midnight + 1'000.4 / MillisecondsPerDay), Parts(2024, 3, 15, 0, 0, 1, 0));
    ExpectSameParts(DecodeDateTime(EncodeDateTime(Parts(2023, 12, 31)) + 86'399'999.7 / MillisecondsPerDay),
                    Parts(2024, 1, 1));
}

TEST(DecodeDateTime, UnusableValuesDoNotCrash) {
    // NaN, infinities, values far outside any calendar and a negative fraction must all still
    // decode to a month in range, format to some text and give a non-negative weekday.
    for (double value : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300, 1e300, -1.25}) {
        const DateTimeParts parts = DecodeDateTime(value);
        EXPECT_GE(parts.Month, 1) << value;
        EXPECT_LE(parts.Month, 12) << value;
        EXPECT_FALSE(FormatDateTime("yyyy.mm.dd hh:nn:ss dddd", value).empty());
        EXPECT_GE(DayOfWeek(value), 0);
    }
}

TEST(DayOfWeek, KnownDates) {
    struct Case {
        DateTimeParts Date;
        int Expected;
    };
    // Weekdays count from 0 for Sunday to 6 for Saturday; the case at 23:59 shows the time of day
    // does not move the day.
    const Case cases[] = {
        {Parts(1899, 12, 30), 6}, {Parts(1970, 1, 1), 4},          {Parts(2000, 1, 1), 6},
        {Parts(2024, 3, 15), 5},  {Parts(2024, 3, 17, 23, 59), 0}, {Parts(2024, 3, 18), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayOfWeek(EncodeDateTime(c.Date)), c.Expected)
            << c.Date.Year << '-' << c.Date.Month << '-' << c.Date.Day;
    }
}

TEST(FormatDateTime, Patterns) {
    const DateTime value = EncodeDateTime(Parts(2024, 3, 5, 14, 7, 9, 45));
    struct Case {
        const char* Pattern;
        const char* Expected;
    };
    // The pattern letters are yyyy year, mm month, dd day, hh hour, nn minute, ss second, zzz
    // milliseconds and dddd day name. A single letter is copied as it is.
    const Case cases[] = {
        {"yyyy.mm.dd hh:nn:ss", "2024.03.05 14:07:09"},
        {"yyyymmdd", "20240305"},
        {"yyyymmdd_hhnnss", "20240305_140709"},
        {"yyyymmddhhnnss", "20240305140709"},
        {"hh:nn:ss", "14:07:09"},
        {"nn:ss:zzz", "07:09:045"},
        {"ss:zzz", "09:045"},
        {"dddd", "Tuesday"},
        {"dddd, dd.mm.", "Tuesday, 05.03."},
        {"hh:mm", "14:03"},  // "mm" is the month even after the hours
        {"[y m d h n s z]", "[y m d h n s z]"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.Pattern, value), c.Expected) << c.Pattern;
}

TEST(FormatDateTime, DayNamesOfAWeek) {
    const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
    // Noon keeps each added whole day well away from a day boundary, so rounding cannot change the
    // weekday.
    const DateTime sunday = EncodeDateTime(Parts(2024, 3, 17, 12));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(FormatDateTime("dddd", sunday + i), names[i]);
}

// Formats an elapsed span as days:hh:nn:ss. The difference is formatted as if it were a DateTime,
// so only its fraction shows as a time: 25 hours is 1.0417 days and gives 1:01:00:00.
std::string RunningTime(DateTime start, DateTime now) {
    return std::to_string(WholeDaysBetween(start, now)) + ":" + FormatDateTime("hh:nn:ss", now - start);
}

TEST(RunningTime, DaysAndTimeOfTheElapsedSpan) {
    struct Case {
        DateTimeParts Start;
        double ElapsedSeconds;
        const char* Expected;
    };
    // The later starts sit near the end of a day or one millisecond past midnight, so the span's
    // fraction carries the rounding of large day numbers.
    const Case cases[] = {
        {Parts(2024, 3, 15, 14, 30, 5), 0, "0:00:00:00"},
        {Parts(2024, 3, 15, 14, 30, 5), 25 * 3600, "1:01:00:00"},
        {Parts(2024, 3, 15, 14, 30, 5), 86400 + 2 * 3600 + 3 * 60 + 4, "1:02:03:04"},
        {Parts(2024, 3, 15, 14, 30, 5), 86400 - 1, "0:23:59:59"},
        {Parts(2024, 3, 15, 14, 30, 5), 86400, "1:00:00:00"},
        {Parts(2024, 3, 15, 23, 59, 59, 999), 10 * 86400 + 3600, "10:01:00:00"},
        {Parts(2001, 7, 1, 0, 0, 0, 1), 400 * 86400.0 + 59, "400:00:00:59"},
    };
    for (const Case& c : cases) {
        const DateTime start = EncodeDateTime(c.Start);
        EXPECT_EQ(RunningTime(start, start + c.ElapsedSeconds / 86400.0), c.Expected) << c.ElapsedSeconds;
    }
}

TEST(RunningTime, EndEncodedOnItsOwnStillCountsWholeHours) {
    // Both ends come from the clock, so the span carries the rounding of two separate values.
    const DateTime start = EncodeDateTime(Parts(2024, 3, 15, 14, 30, 5, 7));
    const DateTime now = EncodeDateTime(Parts(2024, 3, 16, 15, 30, 5, 7));
    EXPECT_EQ(WholeDaysBetween(start, now), 1);
    EXPECT_EQ(RunningTime(start, now), "1:01:00:00");
    // A span one millisecond short of a full day must count as 0 days, so WholeDaysBetween must
    // not round such a span up.
    EXPECT_EQ(WholeDaysBetween(start, EncodeDateTime(Parts(2024, 3, 16, 14, 30, 5, 6))), 0);
}

#ifndef _WIN32
using test::FixedTimeZone;

TEST_F(FixedTimeZone, LocalDateTimeFromUnixAppliesTheZone) {
    const std::time_t stamp =
        std::time_t{19797} * 86400 + 14 * 3600 + 30 * 60 + 5;  // 2024-03-15 14:30:05 UTC

    Use("UTC0");
    EXPECT_EQ(LocalDateTimeFromUnix(0, 0), 25569.0);
    ExpectSameParts(DecodeDateTime(LocalDateTimeFromUnix(stamp, 123)), Parts(2024, 3, 15, 14, 30, 5, 123));

    Use("EET-2");  // two hours east of UTC, no daylight saving
    // Two hours east turns the UTC hour 14 into 16, and the millisecond argument passes straight
    // into the parts.
    ExpectSameParts(DecodeDateTime(LocalDateTimeFromUnix(stamp, 999)), Parts(2024, 3, 15, 16, 30, 5, 999));
}

// Each local time turns back into its moment with the offset the zone had then: a time on either
// side of a daylight-saving change, the change's own day included, keeps its own hour.
TEST_F(FixedTimeZone, UnixSecondsFromLocalUseTheOffsetOfTheirOwnDate) {
    Use("Europe/Berlin");
    const struct {
        DateTimeParts Local;
        double Unix;
    } cases[] = {
        {Parts(2024, 3, 30, 13, 0, 0, 0), 1711800000},     // winter time, a day before the change
        {Parts(2024, 3, 31, 1, 30, 0, 0), 1711845000},     // half an hour before the clocks go on
        {Parts(2024, 3, 31, 3, 30, 0, 0), 1711848600},     // half an hour after
        {Parts(2024, 3, 31, 5, 30, 0, 0), 1711855800},     //
        {Parts(2024, 7, 1, 14, 0, 0, 0), 1719835200},      // summer time
        {Parts(2024, 10, 27, 1, 30, 0, 0), 1729985400},    // summer time on the day it ends
        {Parts(2024, 10, 27, 3, 30, 0, 0), 1729996200},    // winter time again
        {Parts(2024, 12, 1, 0, 0, 0, 500), 1733007600.5},  // the milliseconds stay
    };
    // Each case goes both ways. UnixSecondsFromLocal keeps the milliseconds, while
    // LocalDateTimeFromUnix takes whole seconds. So its result is compared with the local value
    // cut down to whole seconds, within one millisecond expressed in days.
    for (const auto& c : cases) {
        const DateTime local = EncodeDateTime(c.Local);
        EXPECT_NEAR(UnixSecondsFromLocal(local), c.Unix, 0.001) << FormatDateTime("yyyy-mm-dd hh:nn", local);
        EXPECT_NEAR(LocalDateTimeFromUnix(static_cast<std::time_t>(c.Unix), 0),
                    std::floor(local * 86400) / 86400, 0.001 / 86400)
            << "the inverse of LocalDateTimeFromUnix";
    }
}

TEST(SystemClock, NowIsTheLocalTimeOfTheCurrentStamp) {
    SystemClock clock;
    // The stamp is read first and at whole-second resolution, so Now, taken after it, can only be
    // equal or later, and must be within two seconds.
    const DateTime before = LocalDateTimeFromUnix(std::time(nullptr), 0);
    const DateTime now = clock.Now();
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 2.0 / 86400.0);
}

#endif

}  // namespace
}  // namespace korvane
