#pragma once

#include <string>
#include <vector>

#include "app/KorvaneContext.h"
#include "app/ProgramMetrics.h"
#include "app/ProgramNotifications.h"
#include "warnings/WarningFlags.h"

namespace korvane {

class TMainForm;

// What the run tells beyond the panel: the desktop notifications and the metrics endpoint, each
// given the run's events from here.
class ProgramExports {
public:
    ProgramExports(KorvaneContext& context, TMainForm& mainForm);

    // The warning step of a tick, before the report clears the conditions.
    void WarningStep(const WarningFlags& flags);
    void SnapshotTaken(const std::vector<ProcessSample>& processes) { metrics_.ObserveProcesses(processes); }
    void NewProgramFound(const std::string& name);
    void ExecutableChanged(const ExecutableChange& change);
    void MailReportEnded(bool sent, const std::string& text);
    void AntivirusFinding(const std::string& path);
    // The endpoint follows the options: at the start and after every change.
    void ApplyOptions() { metrics_.Apply(); }

    DbusNoticeSender& NoticeSender() { return notifications_.Sender(); }

private:
    KorvaneContext& ctx_;
    ProgramNotifications notifications_;
    ProgramMetrics metrics_;
};

}  // namespace korvane
