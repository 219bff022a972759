/*
 * Checks the timestamp text, year.month.day hours:minutes:seconds with leading zeros and
 * milliseconds dropped rather than rounded, and the status line each monitoring or stress test
 * event gives with it.
 */
#include <gtest/gtest.h>

#include "common/TimeStampText.h"
#include "ui/StatusMessages.h"

namespace korvane {
namespace {

TEST(TimeStampText, FullDateAndTimeWithLeadingZeros) {
    // 999 milliseconds leave the seconds at 09.
    EXPECT_EQ(TimeStampText(EncodeDateTime({2024, 3, 5, 4, 7, 9, 999})), "2024.03.05 04:07:09");
    EXPECT_EQ(TimeStampText(EncodeDateTime({2024, 12, 31, 23, 59, 59, 0})), "2024.12.31 23:59:59");
}

TEST(StatusMessage, EveryEventSaysWhatHappenedAndWhen) {
    const DateTime when = EncodeDateTime({2024, 3, 15, 14, 30, 5, 0});
    struct Case {
        StatusEvent Event;
        const char* Expected;
    };
    const Case cases[] = {
        {StatusEvent::MonitoringStarted, "Monitoring started at: 2024.03.15 14:30:05"},
        {StatusEvent::MonitoringPaused, "Monitoring paused at: 2024.03.15 14:30:05"},
        {StatusEvent::MonitoringResumed, "Monitoring resumed at: 2024.03.15 14:30:05"},
        {StatusEvent::StressTestStarted, "Stress test started at: 2024.03.15 14:30:05"},
        {StatusEvent::StressTestStopped, "Stress test stopped at: 2024.03.15 14:30:05"},
    };
    // Each event has its own wording, followed by "at: " and the timestamp.
    for (const Case& c : cases) EXPECT_EQ(StatusMessage(c.Event, when), c.Expected);
}

}  // namespace
}  // namespace korvane
