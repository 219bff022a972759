#pragma once

#include <cstddef>
#include <string>

#include "common/Clock.h"
#include "detection/DetectedCache.h"
#include "detection/DetectedEventLog.h"
#include "detection/ProcessDetection.h"
#include "platform/Platform.h"

namespace korvane {

// The event log's line when the system's announcements of started programs cannot be had.
std::string ProcessEventsUnavailableText(const std::string& reason);
// The event log's line when announcements were lost in a burst.
std::string ProcessEventsDroppedText(std::uint64_t dropped);

// Hands the programs the system announced as started to the detection before each snapshot's
// passes, and tells the announcements which executables are archived already, so their starts
// cost the listener one look-up. Without announcements the detection works from the snapshots
// alone, which the event log says once.
class ProcessEventFeed {
public:
    ProcessEventFeed(ProcessEventSource& source, ProcessDetection& detection, const DetectedCache& cache,
                     DetectedEventLog& log, Clock& clock, DetectionHost& host);

    // After the cache and the log were loaded.
    void Start();
    // Before the passes of a snapshot.
    void BeforeSnapshot();

private:
    // Tells the source the executables archived since it was last told; all of them again after
    // the cache was cleared.
    void TellKnown();

    ProcessEventSource& source_;
    ProcessDetection& detection_;
    const DetectedCache& cache_;
    DetectedEventLog& log_;
    Clock& clock_;
    DetectionHost& host_;
    int told_ = 0;
    std::string lastTold_;
};

}  // namespace korvane
