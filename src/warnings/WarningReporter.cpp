#include "warnings/WarningReporter.h"

#include "common/TextFile.h"
#include "common/TimeStampText.h"
#include "settings/SoundEffects.h"

namespace korvane {

std::filesystem::path ReportFilePath(const std::filesystem::path& programFolder) {
    return programFolder / "tmp" / "email.txt";
}

void WarningReporter::MakeWarningReport(int& warningCountdown, WarningFlags& flags) {
    const bool anyHit =
        flags.NewProcessHit || flags.CpuUsageHit || flags.ProcessCountHit || flags.SystemLoadHit;
    if (warningCountdown >= 1 || !settings_.CheckBoxAutoWarning || !anyHit) return;
    warningCountdown = ReportPauseTicks;
    host_.ShowMailPausing();
    if (settings_.CheckBoxGraphAttach) host_.SaveGraphSnapshot(85);

    const ReportOptions options{settings_.SuperEditValue, settings_.SuperEditValue2,
                                settings_.SuperEditValue3, settings_.CheckBoxGraphAttach};
    // A report that cannot be written is skipped; the mailer still runs and logs the missing body.
    (void)WriteLinesCrlf(ReportFilePath(programFolder_),
                         WarningReportLines(host_.CollectReportFigures(), flags, options, separators_));
    if (flags.NewProcessHit) host_.ExportDetectedList();

    if (host_.StartTavrel()) {
        host_.SetInfo("E-mail has been sent: " + TimeStampText(clock_.Now()));
        host_.PlaySound(wave::Notification);
    } else {
        host_.SetWarning(CannotStartText());
    }
    flags = WarningFlags{};
}

bool WarningReporter::SendTestMessage() {
    host_.SaveGraphSnapshot(85);
    // As with a report, a body that cannot be written leaves the mailer to log it.
    (void)WriteLinesCrlf(ReportFilePath(programFolder_), TestMessageLines(host_.CollectReportFigures()));
    return host_.StartTavrel();
}

}  // namespace korvane
