#pragma once

#include "monitor/SubsystemSeams.h"
#include "warnings/WarningReporter.h"

namespace korvane {

// The subsystems that are not built yet: the checked-process list, the detected-process cache,
// the antivirus product and its scans and the detection pass. Each step does what the program
// does without its subsystem: nothing is loaded, nothing is saved, no product is found, no scan
// starts and nothing is detected. The warning report is built: it joins once the main window it
// draws on exists.
class UnbuiltSubsystems final : public SubsystemSeams {
public:
    bool AntivirusDetected() const override { return false; }
    void RegisterAVCheck(const std::string& /*pathText*/) override {}
    AVCheckLookup LookUpAVCheck(const std::string& /*pathText*/) const override { return {}; }
    void RunDetectionPass(std::uint32_t /*pid*/, const std::string& /*imageName*/,
                          const std::string& /*path*/, std::uint64_t /*workingSetKB*/) override {}
    void DetectAntivirus(const std::string& /*pathText*/) override {}

    void LoadAVCheckList(const std::filesystem::path& /*programFolder*/) override {}
    void LoadDetectedCache(const std::filesystem::path& /*programFolder*/) override {}
    void SaveAVCheckList(const std::filesystem::path& /*programFolder*/) override {}
    void SaveDetectedCache(const std::filesystem::path& /*programFolder*/) override {}

    void StartProcessScan(const std::string& /*path*/) override {}
    bool StartMemoryScan() override { return false; }
    int NewProcessCount() const override { return 0; }
    void ClearNewProcessCount() override {}
    void MakeWarningReport(int& warningCountdown, WarningFlags& flags) override {
        if (warnings_) warnings_->MakeWarningReport(warningCountdown, flags);
    }
    void AttachWarnings(WarningReporter* warnings) { warnings_ = warnings; }

private:
    WarningReporter* warnings_ = nullptr;
};

}  // namespace korvane
