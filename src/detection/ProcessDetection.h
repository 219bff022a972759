#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "detection/DetectedCache.h"
#include "detection/DetectedEventLog.h"
#include "detection/FingerprintStore.h"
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
    // A program not seen before was added to the cache, under the name it runs as.
    virtual void NewProgramFound(const std::string& name) = 0;
    // The content of an archived executable changed at its path; told once, when its event is logged.
    virtual void ExecutableChanged(const ExecutableChange& change) = 0;
};

// The main window's texts for the newest detection: the name cut to 25 characters with "...",
// the hint with the record count and the path.
struct RecentlyDetectedTexts {
    std::string Label;
    std::string Hint;
};
RecentlyDetectedTexts RecentlyDetectedTextsOf(int count, const TDetectedProcData& record);
// Whether the file name of path is name, blanks kept, ignoring the case of A to Z: only such a
// process is detected, so an error text in place of a path never reaches the cache.
bool NamesItsImage(std::string_view name, std::string_view path);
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
    // minute old or more. Gives the text to show when a write failed, once per failure streak.
    std::optional<std::string> SaveIfDue();
    // The end of a snapshot: a requested TCP refresh has been served, a later pass is on its own
    // again; then SaveIfDue.
    std::optional<std::string> SnapshotDone();

    // Before the passes of a snapshot: takes the time the passes give the processes they find again,
    // and reads in one call the endpoints of every process whose pass
    // will collect them, the processes not in the cache and, on a requested refresh, the known
    // ones too. When the cache may fill up and be cleared within the snapshot, every process of it
    // is served, since the passes after the clear find them all new.
    void PrepareDetectionPass(const std::vector<ProcessSample>& processes);

    // One ordinary process of a snapshot: name trimmed, path trimmed (or the error text that
    // stands for it), working set in KB.
    void RunDetectionPass(ProcessId pid, const std::string& name, const std::string& path,
                          std::uint64_t workingSetKB);

    // Programs the system announced as started since the last snapshot, before its passes: each one
    // whose executable is not archived yet is added as the pass adds it, first seen when it was
    // announced, so a program that ended before the snapshot is archived too. A figure that could
    // not be read stays empty.
    void ArchiveStartedProcesses(const std::vector<StartedProcess>& started);

    // The record count after the latest addition since the warning check last took it; 0 when none.
    int NewProcessSignal() const { return newProcessSignal_; }
    void ClearNewProcessSignal() { newProcessSignal_ = 0; }

    // Shows the newest of count records on the main window and plays the new-process sound.
    void ShowRecentlyDetected(int count);

    // The endpoint tables could be read at start and have not failed since.
    bool TCPAvailable() const { return tcpAvailable_; }
    // "Refresh TCP": empties the network lists of every record; the next snapshot refills those of
    // every running known process.
    void RequestTcpRefresh();
    bool TcpRefreshRequested() const { return tcpRefreshRequested_; }

private:
    std::string LogLine(const char* event, const std::string& name);
    // The window's status. Within a snapshot a status is told once while it stays the same: every
    // known process would tell it again, and a shown window paints its status at once. The text is
    // a literal, which the comparison with the next one may point to.
    void ShowStatus(const char* text);
    // Writes the records of the full cache to a dated file of their own in tmp before the
    // automatic clear, so that the history is kept; gives its name under the program folder.
    Result<std::string> ArchiveFullCache();
    void AddProcess(ProcessId pid, const std::string& name, const std::string& path,
                    std::int32_t workingSetKB, DateTime seenAt);
    // The cache is full: archives it to a file of its own, clears it and says so in the log.
    void ClearFullCache();
    void RefreshEndpoints(ProcessId pid, int slot, const std::string& name);
    // The endpoint lists of pid into the record in slot, replacing them or appended to them; true
    // when any list had a value. A table that fails turns TCPAvailable off and gives empty lists.
    bool StoreEndpoints(ProcessId pid, int slot, bool append);

    DetectedCache& cache_;
    DetectedEventLog& log_;
    Platform& platform_;
    Clock& clock_;
    std::filesystem::path programFolder_;
    DetectionHost& host_;
    int newProcessSignal_ = 0;
    bool tcpAvailable_ = false;
    bool tcpRefreshRequested_ = false;
    // The endpoints read for the snapshot's passes and the processes they were read for, sorted.
    EndpointTables endpoints_;
    std::vector<ProcessId> served_;
    std::optional<DateTime> lastSave_;
    // Between PrepareDetectionPass and SnapshotDone: the snapshot's time and the status it showed last.
    std::optional<DateTime> passTime_;
    std::optional<std::string_view> shownStatus_;
    // The last write failed; its text was given at the first failure of the streak.
    bool saveFailing_ = false;
    std::uint64_t savedCacheRevision_ = 0;
    std::uint64_t savedLogRevision_ = 0;
};

}  // namespace korvane
