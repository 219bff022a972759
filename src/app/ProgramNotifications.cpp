#include "app/ProgramNotifications.h"

#include "monitor/MainForm.h"

namespace korvane {

ProgramNotifications::ProgramNotifications(KorvaneContext& context, TMainForm& mainForm)
    : ctx_(context),
      mainForm_(mainForm),
      sender_((context.ProgramFolder / "pic" / "gauge.bmp").string()),
      rules_(context.Export, context.Time, sender_, *this) {}

void ProgramNotifications::ObserveTick(const WarningFlags& flags) {
    WarningFigures figures;
    figures.SystemLoadHit = flags.SystemLoadHit;
    figures.LoadPercent = ctx_.Memory.Stats().LoadPercent;
    figures.CpuUsageHit = flags.CpuUsageHit;
    figures.CpuUsagePercent = ctx_.Cpu.TotalCpuUsage;
    // The count is set only on a tick whose process step ran.
    figures.ProcessCount = ctx_.State.Processes.ProcessCount;
    if (figures.ProcessCount > 0) figures.ProcessCountHit = flags.ProcessCountHit;
    rules_.ObserveWarnings(figures);
    rules_.Flush();
}

void ProgramNotifications::AddEventLogLine(const std::string& line) {
    ctx_.EventLog.Append(line);
    mainForm_.DetectedEventLogGrew();
}

}  // namespace korvane
