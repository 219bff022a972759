/*
 * Drives the warning e-mails. On every cycle MakeWarningReport first lets WatchMailers tell the
 * outcome of each ended mailer. Then, when the countdown has run out, warnings are on and a flag
 * is set, it writes tmp/email.txt and starts the mailer, keeping its handle in mailers_. A failure
 * to write or to start is told at once. Whether the mail was sent is known only later, from the
 * exit status of the mailer.
 */
#include "warnings/WarningReporter.h"

#include <algorithm>

#include "common/TextFile.h"
#include "common/TimeStampText.h"
#include "common/Utf8Path.h"
#include "detection/DetectedEventLog.h"
#include "ui/SoundEffects.h"

namespace korvane {
namespace {

constexpr const char* HandedToMailerText = "E-mail report handed to the mailer";

// Builds a relative tmp path for messages that point to a log file.
std::string InTmp(const char* name) { return Utf8FromPath(std::filesystem::path("tmp") / name); }

}  // namespace

std::filesystem::path ReportFilePath(const std::filesystem::path& programFolder) {
    return programFolder / "tmp" / "email.txt";
}

std::filesystem::path TavrelOutputPath(const std::filesystem::path& programFolder) {
    return programFolder / "tmp" / "TavrelOutput.txt";
}

std::string WarningReporter::EventLine(const std::string& event) const {
    return DetectedEventLog::EventLine(clock_.Now(), event);
}

std::optional<std::string> WarningReporter::WriteReport(const std::vector<std::string>& lines) {
    if (const Status written = WriteLinesCrlf(ReportFilePath(programFolder_), lines); !written)
        return "Cannot write the e-mail report: " + written.Error;
    return std::nullopt;
}

std::optional<std::string> WarningReporter::StartTavrel() {
    auto started = host_.StartTavrel(TavrelOutputPath(programFolder_));
    if (!started) return CannotStartText();
    mailers_.push_back(std::move(started.Value()));
    host_.SetInfo(HandedToMailerText);
    return std::nullopt;
}

void WarningReporter::MakeWarningReport(int& warningCountdown, WarningFlags& flags) {
    WatchMailers();
    const bool anyHit =
        flags.NewProcessHit || flags.CpuUsageHit || flags.ProcessCountHit || flags.SystemLoadHit;
    if (warningCountdown >= 1 || !settings_.CheckBoxAutoWarning || !anyHit) return;
    // The pause starts before the write, so even a failed report waits ReportPauseTicks cycles
    // before the next one.
    warningCountdown = ReportPauseTicks;
    host_.ShowMailPausing();
    if (settings_.CheckBoxGraphAttach) host_.SaveGraphSnapshot(85);

    const ReportOptions options{settings_.SuperEditValue, settings_.SuperEditValue2,
                                settings_.SuperEditValue3, settings_.CheckBoxGraphAttach};
    auto failure = WriteReport(WarningReportLines(host_.CollectReportFigures(), flags, options, separators_));
    if (!failure) {
        host_.ReportWritten();
        // The detected list is exported only when the report was written and a new process
        // triggered it; the mailer starts only when the write succeeded.
        if (flags.NewProcessHit) host_.ExportDetectedList();
        failure = StartTavrel();
    }
    if (failure) {
        host_.SetWarning(*failure);
        host_.AddEventLogLine(EventLine("E-MAIL NOT SENT: " + *failure));
        host_.MailReportEnded(false, *failure);
    }
    // Flags are cleared whether the report succeeded or failed. On an early return they are kept,
    // so hits gather until the next report.
    flags = WarningFlags{};
}

std::optional<std::string> WarningReporter::SendTestMessage() {
    host_.SaveGraphSnapshot(85);
    const auto failure = WriteReport(TestMessageLines(host_.CollectReportFigures()));
    // The mailer is started only if the test body was written.
    return failure ? failure : StartTavrel();
}

void WarningReporter::WatchMailers() {
    // Every ended mailer is removed after its outcome is told. Exit status 0 means sent; another
    // status points to the mail log; no status means the mailer did not run to its end, and the
    // message points to its output file.
    std::erase_if(mailers_, [this](const std::unique_ptr<StartedProgram>& mailer) {
        if (!mailer->HasEnded()) return false;
        const std::string time = TimeStampText(clock_.Now());
        const std::optional<int> status = mailer->ExitStatus();
        if (status == 0) {
            const std::string sent = "E-mail has been sent: " + time;
            host_.SetInfo(sent);
            host_.PlaySound(wave::Notification);
            host_.MailReportEnded(true, sent);
            return true;
        }
        host_.SetWarning("E-mail sending failed: " + time + " (see the mail log)");
        const std::string reason =
            status ? "Tavrel ended with status " + std::to_string(*status) + ", see " + InTmp("EmailLog.txt")
                   : "Tavrel did not run to its end, see " + InTmp("TavrelOutput.txt");
        host_.AddEventLogLine(EventLine("E-MAIL SENDING FAILED: " + reason));
        host_.MailReportEnded(false, reason);
        return true;
    });
}

}  // namespace korvane
