#pragma once

#include "monitor/SubsystemSeams.h"
#include "warnings/WarningReporter.h"

namespace korvane {

// What stays outside the built subsystems' own objects: the warning report, which joins once the
// main window it draws on exists.
class UnbuiltSubsystems {
public:
    void MakeWarningReport(int& warningCountdown, WarningFlags& flags) {
        if (warnings_) warnings_->MakeWarningReport(warningCountdown, flags);
    }
    void AttachWarnings(WarningReporter* warnings) { warnings_ = warnings; }

private:
    WarningReporter* warnings_ = nullptr;
};

}  // namespace korvane
