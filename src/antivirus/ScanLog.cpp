#include "antivirus/ScanLog.h"

#include "common/AsciiCase.h"
#include "common/TextFile.h"

namespace korvane {

std::vector<std::string> ScanLog::PrepareScanLog(const std::string& productName) {
    OkEnabled = false;
    MarkEnabled = false;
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
        if (++WaitTicks >= 100) WaitTicks = 0;
        if (WaitTicks % 13 == 0) lines.emplace_back("Antivirus is still working ...");
        if (WaitTicks % 107 == 0) lines.emplace_back("In the meantime you may drink a good coffee ...");
        if (WaitTicks % 29 == 0) lines.emplace_back("Dont panic, it may take a longer time ...");
        return lines;
    }
    // A log that cannot be read shows as empty, as a scanner that wrote nothing does.
    for (const std::string& line : ReadLines(logFile).value_or(std::vector<std::string>{}))
        lines.emplace_back(TrimBlanks(line));
    lines.push_back("This log file can be found here: " + logFile.string());
    // The scan's command record has served its purpose once its log is read.
    std::error_code ignored;
    std::filesystem::remove(logFile.parent_path() / "antivir.sh", ignored);
    Watching = false;
    OkEnabled = true;
    MarkEnabled = ScanIsProcessScan;
    return lines;
}

void ScanLog::FormClose() {
    Watching = false;
    WaitTicks = 0;
}

}  // namespace korvane
