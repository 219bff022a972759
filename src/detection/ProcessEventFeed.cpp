/*
 * Carries program-start events into the detection. Start runs once; BeforeSnapshot runs before
 * each snapshot's passes: it takes the started programs, logs any dropped ones, has
 * ProcessDetection archive the rest, then tells the source the paths of new cache records. told_
 * and lastTold_ remember how far the cache was told, so each record is told once until a clear.
 */
#include "detection/ProcessEventFeed.h"

#include <vector>

namespace korvane {

std::string ProcessEventsUnavailableText(const std::string& reason) {
    return "PROCESS START EVENTS NOT AVAILABLE (" + reason +
           "): programs shorter than the snapshot interval may be missed";
}

std::string ProcessEventsDroppedText(std::uint64_t dropped) {
    return "PROCESS START EVENTS DROPPED: " + std::to_string(dropped) +
           " in a burst of program starts; programs shorter than the snapshot interval may be missed";
}

ProcessEventFeed::ProcessEventFeed(ProcessEventSource& source, ProcessDetection& detection,
                                   const DetectedCache& cache, DetectedEventLog& log, Clock& clock,
                                   DetectionHost& host)
    : source_(source), detection_(detection), cache_(cache), log_(log), clock_(clock), host_(host) {}

void ProcessEventFeed::Start() {
    // An unavailable source is logged once here; BeforeSnapshot then returns at once each time.
    if (!source_.Available()) {
        log_.Append(DetectedEventLog::EventLine(clock_.Now(),
                                                ProcessEventsUnavailableText(source_.UnavailableReason())));
        host_.EventLogGrew(true);
        return;
    }
    TellKnown();
}

void ProcessEventFeed::BeforeSnapshot() {
    if (!source_.Available()) return;
    const StartedProcesses started = source_.TakeStartedProcesses();
    if (started.Dropped > 0) {
        log_.Append(DetectedEventLog::EventLine(clock_.Now(), ProcessEventsDroppedText(started.Dropped)));
        host_.EventLogGrew(true);
    }
    // Archived before TellKnown, so records added here are told in the same call.
    detection_.ArchiveStartedProcesses(started.Processes);
    TellKnown();
}

void ProcessEventFeed::TellKnown() {
    const int count = cache_.DetectedCount();
    // A clear empties the cache and may refill it: a record told before no longer stands where it did.
    if (count < told_ || (told_ > 0 && cache_.Record(told_ - 1).Path != lastTold_)) {
        source_.ForgetKnown();
        told_ = 0;
    }
    std::vector<std::string> paths;
    // Only the slots added since the last call are told.
    for (int slot = told_; slot < count; ++slot) paths.push_back(cache_.Record(slot).Path);
    if (!paths.empty()) source_.MarkKnown(paths);
    told_ = count;
    lastTold_ = count > 0 ? cache_.Record(count - 1).Path : std::string();
}

}  // namespace korvane
