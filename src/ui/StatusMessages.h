#pragma once

#include <string>

#include "common/DateTime.h"

namespace korvane {

// The moments the main window's status line reports with their time.
enum class StatusEvent {
    MonitoringStarted,
    MonitoringPaused,
    MonitoringResumed,
    StressTestStarted,
    StressTestStopped
};

// "<what happened> at: <time stamp>", the status line's text for an event at a time.
std::string StatusMessage(StatusEvent event, DateTime when);

}  // namespace korvane
