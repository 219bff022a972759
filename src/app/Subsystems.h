#pragma once

#include <algorithm>

#include "antivirus/Antivirus.h"
#include "app/ProgramExports.h"
#include "detection/ExecutableFingerprints.h"
#include "detection/ProcessDetection.h"
#include "detection/ProcessEventFeed.h"
#include "monitor/SubsystemSeams.h"
#include "warnings/WarningReporter.h"

namespace korvane {

// The subsystems' steps of the start-up, the cycle and the close, each handed to the subsystem
// that owns it. Every subsystem exists before this object.
class Subsystems final : public SubsystemSeams {
public:
    Subsystems(Antivirus& antivirus, ProcessDetection& detection, ExecutableFingerprints& fingerprints,
               ProcessEventFeed& started, WarningReporter& warnings, ProgramExports& exports)
        : antivirus_(antivirus),
          detection_(detection),
          fingerprints_(fingerprints),
          started_(started),
          warnings_(warnings),
          exports_(exports) {}

    // The antivirus product, its scans and the checked-process list.
    bool AntivirusDetected() const override { return antivirus_.Detected(); }
    const TAntivirInfo& AntivirInfo() const override { return antivirus_.Info(); }
    void DetectAntivirus(const std::string& pathText) override { antivirus_.DetectAntivirus(pathText); }
    void RegisterAVCheck(const std::string& pathText) override {
        antivirus_.CheckList().RegisterAVCheck(pathText);
    }
    AVCheckLookup LookUpAVCheck(const std::string& pathText) const override {
        return antivirus_.LookUpAVCheck(pathText);
    }
    std::optional<std::string> LoadAVCheckList(const std::filesystem::path& programFolder) override {
        return antivirus_.CheckList().LoadAVCheck(programFolder);
    }
    Status SaveAVCheckList(const std::filesystem::path& programFolder) override {
        return antivirus_.CheckList().SaveAVCheck(programFolder);
    }
    void StartProcessScan(const std::string& path) override { antivirus_.StartProcessScan(path); }
    bool StartMemoryScan() override { return antivirus_.StartMemoryScan(); }

    // The detection of new processes, with its cache and event log.
    void PrepareDetectionPass(const std::vector<ProcessSample>& processes) override {
        exports_.SnapshotTaken(processes);
        // The programs announced since the last snapshot are older than the snapshot's processes.
        started_.BeforeSnapshot();
        detection_.PrepareDetectionPass(processes);
    }
    void RunDetectionPass(ProcessId pid, const std::string& imageName, const std::string& path,
                          std::uint64_t workingSetKB) override {
        detection_.RunDetectionPass(pid, imageName, path, workingSetKB);
    }
    // The executables' fingerprints are kept beside the cache, and loaded and saved with it.
    std::optional<std::string> LoadDetectedCache(const std::filesystem::path& /*programFolder*/) override {
        auto message = detection_.LoadDetectedCache();
        auto fingerprintsMessage = fingerprints_.Load();
        started_.Start();
        return message ? message : fingerprintsMessage;
    }
    Status SaveDetectedCache(const std::filesystem::path& /*programFolder*/) override {
        const Status cache = detection_.SaveDetectedCache();
        const Status fingerprints = fingerprints_.Save();
        return cache ? fingerprints : cache;
    }
    std::optional<std::string> ProcessSnapshotDone() override {
        auto saveFailure = detection_.SnapshotDone();
        auto fingerprintsFailure = fingerprints_.Refresh();
        antivirus_.PinCheckedFingerprints();
        return saveFailure ? saveFailure : fingerprintsFailure;
    }
    // An executable found with another content counts as a new one until a report has told it.
    int NewProcessCount() const override {
        const bool changed = !fingerprints_.Store().UnreportedChanges().empty();
        return std::max(detection_.NewProcessSignal(), changed ? 1 : 0);
    }
    void ClearNewProcessCount() override { detection_.ClearNewProcessSignal(); }

    // The notifications and the metrics see the tick's conditions before the report clears them.
    void MakeWarningReport(int& warningCountdown, WarningFlags& flags) override {
        exports_.WarningStep(flags);
        warnings_.MakeWarningReport(warningCountdown, flags);
    }

private:
    Antivirus& antivirus_;
    ProcessDetection& detection_;
    ExecutableFingerprints& fingerprints_;
    ProcessEventFeed& started_;
    WarningReporter& warnings_;
    ProgramExports& exports_;
};

}  // namespace korvane
