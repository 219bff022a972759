#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace korvane {

enum class ScanVerdict { Clean, Problem, NotReported };
// What the log's lines say of the scanned file by the product's rule.
ScanVerdict ReadScanVerdict(const std::vector<std::string>& lines, std::string_view scannedPath,
                            const ScanVerdictRule& rule);
// Why a process scan's file cannot be marked as checked; empty for a clean file.
std::string MarkRefusedText(ScanVerdict verdict);

// The scan window's course from the start of a scan to its log: the waiting lines once a second
// while the scanner runs, then the log's lines and where the log is.
class ScanLog {
public:
    // A new scan: the buttons are disabled and the first lines say who is scanning.
    std::vector<std::string> PrepareScanLog(const std::string& productName);
    // One poll of the running scan. While it runs, the waiting lines due at this tick; once it has
    // ended, every trimmed line of the log and where the log is; the command record beside the
    // log is deleted and the window is finished. A process scan's file can be marked as checked
    // only when the log reports it clean; otherwise a last line says why it cannot.
    std::vector<std::string> TimerUpdateTimer(bool scanEnded, const std::filesystem::path& logFile);
    // The window was closed: a scan still running is no longer watched.
    void FormClose();

    bool ScanIsProcessScan = false;
    std::string ScannedPath;  // of a process scan
    ScanVerdictRule Verdict;  // of the product that scans
    int WaitTicks = 0;
    bool Watching = false;  // the poll timer runs
    bool OkEnabled = false;
    bool MarkEnabled = false;
    // The finished process scan's log reports a problem in the scanned file.
    bool ProblemFound = false;
};

}  // namespace korvane
