#pragma once

#include "detection/ProcessDetection.h"

namespace korvane {

class TDetectedProcForm;
class TMainForm;
class DialogServices;
class ProgramExports;

// The detection shown where the program shows it: the newest detection and the network notice
// on the main window, the status text and the event log on the detected-process window.
class DetectionDisplay final : public DetectionHost {
public:
    DetectionDisplay(TMainForm& main, TDetectedProcForm& detected, DialogServices& services,
                     ProgramExports& exports)
        : main_(main), detected_(detected), services_(services), exports_(exports) {}

    void ShowDetectionStatus(const std::string& text) override;
    void ShowRecentlyDetected(const std::string& label, const std::string& hint) override;
    void ShowNetActivity(const std::string& text) override;
    void EventLogGrew(bool selectLast) override;
    void DetailsOutdated() override;
    void PlaySound(const std::string& file) override;
    void NewProgramFound(const std::string& name) override;
    void ExecutableChanged(const ExecutableChange& change) override;

private:
    TMainForm& main_;
    TDetectedProcForm& detected_;
    DialogServices& services_;
    ProgramExports& exports_;
};

}  // namespace korvane
