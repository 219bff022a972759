#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Clock.h"
#include "detection/DetectedCache.h"
#include "detection/DetectedEventLog.h"
#include "detection/FingerprintStore.h"
#include "detection/FingerprintWorker.h"
#include "detection/ProcessDetection.h"
#include "platform/Platform.h"

namespace korvane {

// The event log's line of a changed executable: both fingerprints and, where known, both versions.
std::string ExecutableChangedText(const ExecutableChange& change);

// The fingerprints of the archived executables, on the window thread: which paths to fingerprint,
// the fingerprints the worker took, the changes they show and tmp/Fingerprints.dat.
class ExecutableFingerprints {
public:
    ExecutableFingerprints(const DetectedCache& cache, FingerprintStore& store, FingerprintWorker& worker,
                           Platform& platform, Clock& clock, DetectedEventLog& log, DetectionHost& host,
                           std::filesystem::path programFolder);

    std::optional<std::string> Load();
    // Writes the records of the executables the cache holds.
    Status Save();
    // After a snapshot's passes: asks for the fingerprint of every record seen since the last call
    // (of every record at the first), takes the fingerprints ready, logs each change and, once a
    // minute when the store changed, saves it. Never waits for a fingerprint. Gives the failure of
    // a save for the status line, once while saves keep failing.
    std::optional<std::string> Refresh();
    // Takes the fingerprints ready; logs each change.
    void TakeReady();

    const FingerprintStore& Store() const { return store_; }

private:
    const DetectedCache& cache_;
    FingerprintStore& store_;
    FingerprintWorker& worker_;
    Platform& platform_;
    Clock& clock_;
    DetectedEventLog& log_;
    DetectionHost& host_;
    std::filesystem::path programFolder_;
    // The package version each requested path's record archived, for its first fingerprint.
    std::unordered_map<std::string, std::string> archivedVersions_;
    std::optional<DateTime> seenSince_;
    std::optional<DateTime> lastSave_;
    std::uint64_t savedRevision_ = 0;
    bool saveFailing_ = false;
};

}  // namespace korvane
