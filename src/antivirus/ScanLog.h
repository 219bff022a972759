#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvane {

// The scan window's course from the start of a scan to its log: the waiting lines once a second
// while the scanner runs, then the log's lines and where the log is.
class ScanLog {
public:
    // A new scan: the buttons are disabled and the first lines say who is scanning.
    std::vector<std::string> PrepareScanLog(const std::string& productName);
    // One poll of the running scan. While it runs, the waiting lines due at this tick; once it has
    // ended, every trimmed line of the log and where the log is; the command record beside the
    // log is deleted and the window is finished.
    std::vector<std::string> TimerUpdateTimer(bool scanEnded, const std::filesystem::path& logFile);
    // The window was closed: a scan still running is no longer watched.
    void FormClose();

    bool ScanIsProcessScan = false;
    int WaitTicks = 0;
    bool Watching = false;  // the poll timer runs
    bool OkEnabled = false;
    bool MarkEnabled = false;
};

}  // namespace korvane
