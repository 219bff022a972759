#pragma once

#include "antivirus/Antivirus.h"
#include "app/ProgramExports.h"
#include "detection/ProcessDetection.h"
#include "monitor/SubsystemSeams.h"
#include "warnings/WarningReporter.h"

namespace korvane {

// The subsystems' steps of the start-up, the cycle and the close, each handed to the subsystem
// that owns it. Every subsystem exists before this object.
class Subsystems final : public SubsystemSeams {
public:
    Subsystems(Antivirus& antivirus, ProcessDetection& detection, WarningReporter& warnings,
               ProgramExports& exports)
        : antivirus_(antivirus), detection_(detection), warnings_(warnings), exports_(exports) {}

    // The antivirus product, its scans and the checked-process list.
    bool AntivirusDetected() const override { return antivirus_.Detected(); }
    const TAntivirInfo& AntivirInfo() const override { return antivirus_.Info(); }
    void DetectAntivirus(const std::string& pathText) override { antivirus_.DetectAntivirus(pathText); }
    void RegisterAVCheck(const std::string& pathText) override {
        antivirus_.CheckList().RegisterAVCheck(pathText);
    }
    AVCheckLookup LookUpAVCheck(const std::string& pathText) const override {
        return antivirus_.CheckList().LookUpAVCheck(pathText);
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
        detection_.PrepareDetectionPass(processes);
    }
    void RunDetectionPass(ProcessId pid, const std::string& imageName, const std::string& path,
                          std::uint64_t workingSetKB) override {
        detection_.RunDetectionPass(pid, imageName, path, workingSetKB);
    }
    std::optional<std::string> LoadDetectedCache(const std::filesystem::path& /*programFolder*/) override {
        return detection_.LoadDetectedCache();
    }
    Status SaveDetectedCache(const std::filesystem::path& /*programFolder*/) override {
        return detection_.SaveDetectedCache();
    }
    std::optional<std::string> ProcessSnapshotDone() override { return detection_.SnapshotDone(); }
    int NewProcessCount() const override { return detection_.NewProcessSignal(); }
    void ClearNewProcessCount() override { detection_.ClearNewProcessSignal(); }

    // The notifications and the metrics see the tick's conditions before the report clears them.
    void MakeWarningReport(int& warningCountdown, WarningFlags& flags) override {
        exports_.WarningStep(flags);
        warnings_.MakeWarningReport(warningCountdown, flags);
    }

private:
    Antivirus& antivirus_;
    ProcessDetection& detection_;
    WarningReporter& warnings_;
    ProgramExports& exports_;
};

}  // namespace korvane
