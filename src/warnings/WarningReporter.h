#pragma once

#include <filesystem>
#include <string>

#include "common/Clock.h"
#include "common/PictureFormat.h"
#include "monitor/SubsystemSeams.h"
#include "settings/Settings.h"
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
    // csv/DetectedList_yyyymmdd.csv of today, without sound.
    virtual void ExportDetectedList() = 0;
    // Starts the mailer from the program folder as a program, without arguments and without
    // waiting for it; false when it could not be started.
    virtual bool StartTavrel() = 0;
    virtual void SetInfo(const std::string& text) = 0;
    virtual void SetWarning(const std::string& text) = 0;
    virtual void PlaySound(const std::string& file) = 0;
};

// Six minutes of 500 ms cycles between two reports.
inline constexpr int ReportPauseTicks = 720;

// The report step: when the countdown has run out, warnings are on and a condition holds, writes
// tmp/email.txt, saves what it attaches, starts the mailer, and pauses the warnings.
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

    void MakeWarningReport(int& warningCountdown, WarningFlags& flags);
    // The settings window's test: the snapshot, the test body in tmp/email.txt and the mailer,
    // leaving the countdown and the mail icon alone; false when the mailer could not be started.
    bool SendTestMessage();

    // "Cannot start Tavrel.exe!" with this system's executable suffix.
    std::string CannotStartText() const { return "Cannot start Tavrel" + executableSuffix_ + "!"; }

private:
    std::filesystem::path programFolder_;
    const Settings& settings_;
    Clock& clock_;
    NumberSeparators separators_;
    std::string executableSuffix_;
    WarningReportHost& host_;
};

// The report file the mailer sends, under the program folder.
std::filesystem::path ReportFilePath(const std::filesystem::path& programFolder);

}  // namespace korvane
