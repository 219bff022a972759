#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "monitor/SubsystemSeams.h"
#include "warnings/WarningReporter.h"

namespace korvane {

// The steps of the subsystems that are not built yet: the detected-process cache and the detection
// pass. Each does what the program does without its subsystem: nothing is loaded, nothing is saved
// and nothing is detected. The warning report is built: it joins once the main window it draws on
// exists.
class UnbuiltSubsystems {
public:
    void RunDetectionPass(std::uint32_t /*pid*/, const std::string& /*imageName*/,
                          const std::string& /*path*/, std::uint64_t /*workingSetKB*/) {}
    void LoadDetectedCache(const std::filesystem::path& /*programFolder*/) {}
    void SaveDetectedCache(const std::filesystem::path& /*programFolder*/) {}
    int NewProcessCount() const { return 0; }
    void ClearNewProcessCount() {}
    void MakeWarningReport(int& warningCountdown, WarningFlags& flags) {
        if (warnings_) warnings_->MakeWarningReport(warningCountdown, flags);
    }
    void AttachWarnings(WarningReporter* warnings) { warnings_ = warnings; }

private:
    WarningReporter* warnings_ = nullptr;
};

}  // namespace korvane
