#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/Clock.h"
#include "detection/DetectedCache.h"
#include "detection/DetectedEventLog.h"
#include "platform/Platform.h"

namespace korvane {

// What the detection shows: the detected-process window's status text and event log, the main
// window's newest detection and network notice, and the new-process sound.
class DetectionHost {
public:
    virtual ~DetectionHost() = default;
    // The status text of the detected-process window, painted at once.
    virtual void ShowDetectionStatus(const std::string& text) = 0;
    // The newest detection on the main window, with its hint.
    virtual void ShowRecentlyDetected(const std::string& label, const std::string& hint) = 0;
    virtual void ShowNetActivity(const std::string& text) = 0;
    // Lines were added to the event log together; selectLast: its last line is selected unless the
    // log has the keyboard focus.
    virtual void EventLogGrew(bool selectLast) = 0;
    // The details of the selected record reload at the next selection.
    virtual void DetailsOutdated() = 0;
    virtual void PlaySound(const std::string& file) = 0;
};

// The main window's texts for the newest detection: the name cut to 25 characters with "...",
// the hint with the record count and the path.
struct RecentlyDetectedTexts {
    std::string Label;
    std::string Hint;
};
RecentlyDetectedTexts RecentlyDetectedTextsOf(int count, const TDetectedProcData& record);
// "NET activity " and the name, cut to 15 characters with "...".
std::string NetActivityText(const std::string& name);

// The detection pass over every process of a snapshot, the event log it writes and the cache's
// files: loaded at start, saved at close and, so that a crash loses little, at most once a minute
// after a snapshot that changed the cache or the log.
class ProcessDetection {
public:
    ProcessDetection(DetectedCache& cache, DetectedEventLog& log, Platform& platform, Clock& clock,
                     std::filesystem::path programFolder, DetectionHost& host);

    // Loads the cache and shows its newest record; gives the message to show when the backup failed.
    std::optional<std::string> LoadDetectedCache();
    Status SaveDetectedCache();
    // After a snapshot: writes the cache and the log when they changed and the last write is a
    // minute old or more.
    void SaveIfDue();

    // One ordinary process of a snapshot: name trimmed, path trimmed (or the error text that
    // stands for it), working set in KB.
    void RunDetectionPass(ProcessId pid, const std::string& name, const std::string& path,
                          std::uint64_t workingSetKB);

    // The record count after the latest addition since the warning check last took it; 0 when none.
    int NewProcessSignal() const { return newProcessSignal_; }
    void ClearNewProcessSignal() { newProcessSignal_ = 0; }

    // Shows the newest of count records on the main window and plays the new-process sound.
    void ShowRecentlyDetected(int count);

    // The endpoint tables are read only where the system offers them; until they are collected
    // here, a new record holds no network lists.
    bool TCPAvailable() const { return false; }

private:
    std::string LogLine(const char* event, const std::string& name);
    void AddProcess(const std::string& name, const std::string& path, std::int32_t workingSetKB);

    DetectedCache& cache_;
    DetectedEventLog& log_;
    Platform& platform_;
    Clock& clock_;
    std::filesystem::path programFolder_;
    DetectionHost& host_;
    int newProcessSignal_ = 0;
    std::optional<DateTime> lastSave_;
    std::uint64_t savedCacheRevision_ = 0;
    std::uint64_t savedLogRevision_ = 0;
};

}  // namespace korvane
