#pragma once

#include "detection/ProcessDetection.h"
#include "notifications/DesktopNotifications.h"

namespace korvane {

class TDetectedProcForm;
class TMainForm;
class DialogServices;

// The detection shown where the program shows it: the newest detection and the network notice
// on the main window, the status text and the event log on the detected-process window.
class DetectionDisplay final : public DetectionHost {
public:
    DetectionDisplay(TMainForm& main, TDetectedProcForm& detected, DialogServices& services,
                     DesktopNotifications& notifications)
        : main_(main), detected_(detected), services_(services), notifications_(notifications) {}

    void ShowDetectionStatus(const std::string& text) override;
    void ShowRecentlyDetected(const std::string& label, const std::string& hint) override;
    void ShowNetActivity(const std::string& text) override;
    void EventLogGrew(bool selectLast) override;
    void DetailsOutdated() override;
    void PlaySound(const std::string& file) override;
    void NewProgramFound(const std::string& name) override { notifications_.NewProgramFound(name); }

private:
    TMainForm& main_;
    TDetectedProcForm& detected_;
    DialogServices& services_;
    DesktopNotifications& notifications_;
};

}  // namespace korvane
