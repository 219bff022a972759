#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/PictureFormat.h"
#include "common/Result.h"
#include "platform/Platform.h"
#include "settings/Settings.h"
#include "warnings/WarningFlags.h"
#include "warnings/WarningReport.h"

namespace korvane {

// What the report step asks of the rest of the program.
class WarningReportHost {
public:
    virtual ~WarningReportHost() = default;
    // The mail icon turns red, drawn at once.
    virtual void ShowMailPausing() = 0;
    // tmp/korvane_graph.jpg; nothing is saved while the main window is minimised.
    virtual void SaveGraphSnapshot(int quality) = 0;
    virtual ReportFigures CollectReportFigures() = 0;
    // The report of the figures last collected is written: what it told need not be told again.
    virtual void ReportWritten() = 0;
    // csv/DetectedList_yyyymmdd.csv of today, without sound.
    virtual void ExportDetectedList() = 0;
    // Starts the mailer from the program folder as a program, without arguments and without
    // waiting for it, its output in outputFile; fails when it could not be started.
    virtual Result<std::unique_ptr<StartedProgram>> StartTavrel(const std::filesystem::path& outputFile) = 0;
    virtual void SetInfo(const std::string& text) = 0;
    virtual void SetWarning(const std::string& text) = 0;
    virtual void PlaySound(const std::string& file) = 0;
    // One line added to the event log of process detection, where the run's events are kept.
    virtual void AddEventLogLine(const std::string& line) = 0;
    // A report (or the test message) went out, or failed for the reason given.
    virtual void MailReportEnded(bool sent, const std::string& text) = 0;
};

// Six minutes of 500 ms cycles between two reports.
inline constexpr int ReportPauseTicks = 720;

// The report step: when the countdown has run out, warnings are on and a condition holds, writes
// tmp/email.txt, saves what it attaches, starts the mailer, and pauses the warnings. The mailer
// tells by its exit status whether the report went out; the step watches each mailer it started
// and tells the outcome when it ends.
class WarningReporter {
public:
    WarningReporter(std::filesystem::path programFolder, const Settings& settings, Clock& clock,
                    NumberSeparators separators, std::string executableSuffix, WarningReportHost& host)
        : programFolder_(std::move(programFolder)),
          settings_(settings),
          clock_(clock),
          separators_(std::move(separators)),
          executableSuffix_(std::move(executableSuffix)),
          host_(host) {}

    // Runs every cycle: first tells the outcome of each mailer that has ended since.
    void MakeWarningReport(int& warningCountdown, WarningFlags& flags);
    // The settings window's test: the snapshot, the test body in tmp/email.txt and the mailer,
    // leaving the countdown and the mail icon alone. Gives the message to show when the body
    // could not be written or the mailer could not be started.
    std::optional<std::string> SendTestMessage();
    // Tells the outcome of each mailer that has ended; the others are watched on.
    void WatchMailers();

    // "Cannot start Tavrel.exe!" with this system's executable suffix.
    std::string CannotStartText() const { return "Cannot start Tavrel" + executableSuffix_ + "!"; }

private:
    // Each gives what failed. A report that cannot be written is not sent at all: the mailer
    // would send an older report left in its place.
    std::optional<std::string> WriteReport(const std::vector<std::string>& lines);
    std::optional<std::string> StartTavrel();
    std::string EventLine(const std::string& event) const;

    std::filesystem::path programFolder_;
    const Settings& settings_;
    Clock& clock_;
    NumberSeparators separators_;
    std::string executableSuffix_;
    WarningReportHost& host_;
    std::vector<std::unique_ptr<StartedProgram>> mailers_;
};

// The report file the mailer sends, under the program folder.
std::filesystem::path ReportFilePath(const std::filesystem::path& programFolder);
// Where the mailer's own output goes (what it prints, or why it could not start).
std::filesystem::path TavrelOutputPath(const std::filesystem::path& programFolder);

}  // namespace korvane
