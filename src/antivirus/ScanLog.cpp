/*
 * Turns a scan's course into lines for the scan window and judges the finished log. PrepareScanLog
 * resets the flags and starts watching. Each TimerUpdateTimer call then either adds the waiting
 * lines due at that tick or, once the scan has ended, reads the log, judges it with
 * ReadScanVerdict and sets the button flags, after which later polls add nothing.
 */
#include "antivirus/ScanLog.h"

#include "common/AsciiCase.h"
#include "common/TextFile.h"
#include "common/Utf8Path.h"

namespace korvane {

ScanVerdict ReadScanVerdict(const std::vector<std::string>& lines, std::string_view scannedPath,
                            const ScanVerdictRule& rule) {
    // Without a clean suffix or a path there is nothing to match, so the file is never reported
    // clean.
    if (rule.CleanSuffix.empty() || scannedPath.empty()) return ScanVerdict::NotReported;
    const std::string cleanLine = std::string(scannedPath) + rule.CleanSuffix;
    bool clean = false;
    // A problem line anywhere wins, even after the clean line; e.g. path "/opt/a" with suffix "
    // ok" is clean only with a line exactly "/opt/a ok" and no problem line.
    for (const std::string& line : lines) {
        for (const std::string& ending : rule.ProblemEndings)
            if (line.ends_with(ending)) return ScanVerdict::Problem;
        for (const std::string& start : rule.ProblemStarts)
            if (line.starts_with(start)) return ScanVerdict::Problem;
        if (line == cleanLine) clean = true;
    }
    return clean ? ScanVerdict::Clean : ScanVerdict::NotReported;
}

std::string MarkRefusedText(ScanVerdict verdict) {
    switch (verdict) {
        case ScanVerdict::Clean:
            return {};
        case ScanVerdict::Problem:
            return "The scan reported a threat or an error: the file cannot be marked as checked.";
        case ScanVerdict::NotReported:
            break;
    }
    // NotReported, and any other value, gets this text.
    return "The log does not report the file clean: it cannot be marked as checked.";
}

std::vector<std::string> ScanLog::PrepareScanLog(const std::string& productName) {
    OkEnabled = false;
    MarkEnabled = false;
    ProblemFound = false;
    WaitTicks = 0;
    Watching = true;
    return {
        "Please wait, " + productName + " antivirus is scanning ...",
        "During the scan you can minimize this window to taskbar and can use main program in parallel ...",
        " "};
}

std::vector<std::string> ScanLog::TimerUpdateTimer(bool scanEnded, const std::filesystem::path& logFile) {
    std::vector<std::string> lines;
    if (!Watching) return lines;
    if (!scanEnded) {
        // The count runs 1 to 99 and wraps to 0, so lines come at ticks 13, 26 ... 91 and 29, 58,
        // 87, and all three at the wrap; the coffee line comes only there, since 107 exceeds 99.
        if (++WaitTicks >= 100) WaitTicks = 0;
        if (WaitTicks % 13 == 0) lines.emplace_back("Antivirus is still working ...");
        if (WaitTicks % 107 == 0) lines.emplace_back("In the meantime you may drink a good coffee ...");
        if (WaitTicks % 29 == 0) lines.emplace_back("Dont panic, it may take a longer time ...");
        return lines;
    }
    // A log that cannot be read shows as empty, as a scanner that wrote nothing does.
    for (const std::string& line : ReadLines(logFile).value_or(std::vector<std::string>{}))
        lines.emplace_back(TrimBlanks(line));
    // Judged before the location line is added, so that line never counts.
    const ScanVerdict verdict = ReadScanVerdict(lines, ScannedPath, Verdict);
    lines.push_back("This log file can be found here: " + Utf8FromPath(logFile));
    if (ScanIsProcessScan && verdict != ScanVerdict::Clean) lines.push_back(MarkRefusedText(verdict));
    // The scan's command record has served its purpose once its log is read.
    std::error_code ignored;
    // The error code keeps a missing or undeletable record from throwing.
    std::filesystem::remove(logFile.parent_path() / "antivir.sh", ignored);
    Watching = false;
    OkEnabled = true;
    MarkEnabled = ScanIsProcessScan && verdict == ScanVerdict::Clean;
    ProblemFound = ScanIsProcessScan && verdict == ScanVerdict::Problem;
    return lines;
}

void ScanLog::FormClose() {
    Watching = false;
    WaitTicks = 0;
}

}  // namespace korvane
