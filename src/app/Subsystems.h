#pragma once

#include "antivirus/Antivirus.h"
#include "app/UnbuiltSubsystems.h"
#include "detection/ProcessDetection.h"
#include "monitor/SubsystemSeams.h"

namespace korvane {

// The subsystems' steps of the start-up, the cycle and the close, each handed to the subsystem
// that owns it; the steps of the subsystems not built yet go to UnbuiltSubsystems.
class Subsystems final : public SubsystemSeams {
public:
    explicit Subsystems(Antivirus& antivirus) : antivirus_(antivirus) {}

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
    // A list that cannot be written is lost with the run, as it would be without its file.
    void SaveAVCheckList(const std::filesystem::path& programFolder) override {
        static_cast<void>(antivirus_.CheckList().SaveAVCheck(programFolder));
    }
    void StartProcessScan(const std::string& path) override { antivirus_.StartProcessScan(path); }
    bool StartMemoryScan() override { return antivirus_.StartMemoryScan(); }

    // The detection shows on windows created after the program's tables; it joins once they
    // exist. Until then nothing is detected, loaded or saved.
    void AttachDetection(ProcessDetection* detection) { detection_ = detection; }
    void PrepareDetectionPass(const std::vector<ProcessSample>& processes) override {
        if (detection_) detection_->PrepareDetectionPass(processes);
    }
    void RunDetectionPass(ProcessId pid, const std::string& imageName, const std::string& path,
                          std::uint64_t workingSetKB) override {
        if (detection_) detection_->RunDetectionPass(pid, imageName, path, workingSetKB);
    }
    std::optional<std::string> LoadDetectedCache(const std::filesystem::path& /*programFolder*/) override {
        return detection_ ? detection_->LoadDetectedCache() : std::nullopt;
    }
    // A cache that cannot be written at the end is not told: the old file stays.
    void SaveDetectedCache(const std::filesystem::path& /*programFolder*/) override {
        if (detection_) detection_->SaveDetectedCache();
    }
    std::optional<std::string> ProcessSnapshotDone() override {
        return detection_ ? detection_->SnapshotDone() : std::nullopt;
    }
    int NewProcessCount() const override { return detection_ ? detection_->NewProcessSignal() : 0; }
    void ClearNewProcessCount() override {
        if (detection_) detection_->ClearNewProcessSignal();
    }
    void MakeWarningReport(int& warningCountdown, WarningFlags& flags) override {
        unbuilt_.MakeWarningReport(warningCountdown, flags);
    }
    // The warning report joins once the main window it draws on exists.
    void AttachWarnings(WarningReporter* warnings) { unbuilt_.AttachWarnings(warnings); }

private:
    Antivirus& antivirus_;
    UnbuiltSubsystems unbuilt_;
    ProcessDetection* detection_ = nullptr;
};

}  // namespace korvane
