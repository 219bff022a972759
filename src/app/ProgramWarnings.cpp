#include "app/ProgramWarnings.h"

#include "app/ProgramExports.h"
#include "common/Utf8Path.h"
#include "detection/DetectedList.h"
#include "detection/ExecutableFingerprints.h"
#include "monitor/MainForm.h"
#include "ui/GraphSnapshot.h"

namespace korvane {

// The icon paints itself at once; no events are let through here, so a close or a termination
// signal cannot run while the cycle's tick is on the stack.
void ProgramWarnings::ShowMailPausing() { mainForm_.ShowMailPausing(); }

void ProgramWarnings::SaveGraphSnapshot(int quality) {
    // A snapshot that cannot be written leaves the report without its picture; the report's note
    // and the mailer's log tell what was attached.
    (void)korvane::SaveGraphSnapshot(mainForm_, quality, ctx_.ProgramFolder);
}

ReportFigures ProgramWarnings::CollectReportFigures() {
    ReportFigures f;
    f.Now = ctx_.Time.Now();
    f.ComputerName = ctx_.OS.ComputerName();
    const MemoryStats& m = ctx_.Memory.Stats();
    f.CombinedPerf = m.CombinedPerf;
    f.BottleneckCount = m.BottleneckCount;
    f.TotalPhysKB = m.TotalPhysKB;
    f.TheoreticalMaxKB = ctx_.State.Processes.TheoreticalMaxKB;
    f.PageFileTotalKB = m.PageFileTotalKB;
    f.PageFileUsedMinKB = m.PageFileUsedMinKB;
    f.PageFileUsedMaxKB = m.PageFileUsedMaxKB;
    f.CpuName = ctx_.CPUName;
    f.ProcessorCount = std::max(1, ctx_.OS.ProcessorCount());
    f.MaxTotalCpuUsage = ctx_.Cpu.MaxTotalCpuUsage;
    f.TotalCpuUsage = ctx_.Cpu.TotalCpuUsage;
    for (int core = 0; core < f.ProcessorCount; ++core) {
        const auto usage = ctx_.Sampler.ProcessorUsage(core);
        f.CoreUsagePercent.push_back(usage ? usage.Value() * 100.0 : 0.0);
    }
    f.DetectedCount = static_cast<std::size_t>(ctx_.Detected.DetectedCount());
    f.NewestDetected = NewestDetected(ctx_.Detected, 10);
    for (const ExecutableChange& change : fingerprints_.UnreportedChanges())
        f.ChangedExecutables.push_back(ExecutableChangedText(change));
    const TAntivirInfo& antivirus = antivirus_.Info();
    f.EsetDetected = EsetDetected(antivirus);
    f.AvastDetected = AvastDetected(antivirus);
    f.AntivirusFullName = antivirus.FullName;
    mainForm_.FillReportLabels(f);
    return f;
}

// The figures were collected in the same step of the window thread, so no change came in between.
void ProgramWarnings::ReportWritten() { fingerprints_.ClearUnreportedChanges(); }

void ProgramWarnings::ExportDetectedList() {
    // Without the list the report goes out with the attachments that exist; the mailer's log
    // names them.
    (void)korvane::ExportDetectedList(ctx_.Detected, ctx_.OS, fingerprints_, ctx_.DataFolder,
                                      ctx_.Time.Now());
}

Result<std::unique_ptr<StartedProgram>> ProgramWarnings::StartTavrel(
    const std::filesystem::path& outputFile) {
    const auto program = ctx_.ProgramFolder / ("Tavrel" + ctx_.OS.ExecutableSuffix());
    return ctx_.OS.StartProgram({Utf8FromPath(program)}, outputFile);
}

void ProgramWarnings::SetInfo(const std::string& text) { mainForm_.SetInfo(text); }
void ProgramWarnings::SetWarning(const std::string& text) { mainForm_.SetWarning(text); }
void ProgramWarnings::PlaySound(const std::string& file) { services_.PlaySound(file); }

void ProgramWarnings::AddEventLogLine(const std::string& line) {
    ctx_.EventLog.Append(line);
    mainForm_.DetectedEventLogGrew();
}

void ProgramWarnings::MailReportEnded(bool sent, const std::string& text) {
    exports_.MailReportEnded(sent, text);
}

}  // namespace korvane
