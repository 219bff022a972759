/*
 * Builds the status line's text for an event by joining a fixed phrase for it with " at: " and the
 * formatted time, e.g. "Monitoring paused at: " followed by the time stamp.
 */
#include "ui/StatusMessages.h"

#include "common/TimeStampText.h"

namespace korvane {
namespace {

const char* EventText(StatusEvent event) {
    switch (event) {
        case StatusEvent::MonitoringStarted:
            return "Monitoring started";
        case StatusEvent::MonitoringPaused:
            return "Monitoring paused";
        case StatusEvent::MonitoringResumed:
            return "Monitoring resumed";
        case StatusEvent::StressTestStarted:
            return "Stress test started";
        case StatusEvent::StressTestStopped:
            return "Stress test stopped";
    }
    // Reached only for a value outside the enumeration; the message then starts with " at: ".
    return "";
}

}  // namespace

std::string StatusMessage(StatusEvent event, DateTime when) {
    return std::string(EventText(event)) + " at: " + TimeStampText(when);
}

}  // namespace korvane
