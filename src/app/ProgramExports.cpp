/*
 * Sends each run event to both the desktop notification rules and the metrics figures. A warning
 * step gathers memory load, CPU usage and the process count into one figures record, which both
 * sides read.
 */
#include "app/ProgramExports.h"

namespace korvane {

ProgramExports::ProgramExports(KorvaneContext& context, TMainForm& mainForm)
    : ctx_(context), notifications_(context, mainForm), metrics_(context, notifications_) {}

void ProgramExports::WarningStep(const WarningFlags& flags) {
    WarningFigures figures;
    figures.SystemLoadHit = flags.SystemLoadHit;
    figures.LoadPercent = ctx_.Memory.Stats().LoadPercent;
    figures.CpuUsageHit = flags.CpuUsageHit;
    figures.CpuUsagePercent = ctx_.Cpu.TotalCpuUsage;
    // The count is set only on a tick whose process step ran.
    figures.ProcessCount = ctx_.State.Processes.ProcessCount;
    // A count of zero means no process step ran this tick, so the process-count hit stays at its
    // default instead of being judged on that count.
    if (figures.ProcessCount > 0) figures.ProcessCountHit = flags.ProcessCountHit;
    notifications_.Rules().ObserveWarnings(figures);
    notifications_.Rules().Flush();
    // The metrics also take the new-process hit, which the notification rules are not given.
    metrics_.Figures().ObserveWarnings(figures, flags.NewProcessHit);
}

void ProgramExports::NewProgramFound(const std::string& name) {
    notifications_.Rules().NewProgramFound(name);
    metrics_.Figures().CountNewExecutable();
}

void ProgramExports::ExecutableChanged(const ExecutableChange& change) {
    notifications_.Rules().ExecutableChanged(change);
    metrics_.Figures().CountExecutableChange();
}

void ProgramExports::MailReportEnded(bool sent, const std::string& text) {
    // A sent report gives no notice and only a failed one does, while the metrics count both
    // outcomes.
    if (!sent) notifications_.Rules().MailReportFailed(text);
    metrics_.Figures().CountMailReport(sent);
}

void ProgramExports::AntivirusFinding(const std::string& path) {
    notifications_.Rules().AntivirusFinding(path);
    metrics_.Figures().CountAntivirusFinding();
}

}  // namespace korvane
