#include "detection/DetectedEventLog.h"

#include <system_error>

#include "common/LineText.h"
#include "common/TextFile.h"

namespace korvane {

std::string DetectedEventLog::EventLine(DateTime at, const std::string& event) {
    return FormatDateTime("yyyy.mm.dd_hh:nn:ss", at) + " | " + event;
}

std::vector<std::string> DetectedEventLog::NoticeLines(const std::string& notice) {
    const std::string rule(79, '-');
    return {rule, notice, rule};
}

void DetectedEventLog::Append(std::string_view line) {
    lines_.push_back(LineText(line));
    ++revision_;
}

std::vector<std::string> DetectedEventLog::HeaderLines() {
    return NoticeLines(" KORVANE - PROCESS DETECTION LOG FILE");
}

void DetectedEventLog::StartEventLog(const std::filesystem::path& programFolder) {
    const auto cacheFile = programFolder / "tmp" / "Detected.dat";
    const auto logFile = programFolder / "tmp" / "DetectedLog.txt";
    std::error_code error;
    const bool cacheExists = std::filesystem::exists(cacheFile, error);
    const bool logExists = std::filesystem::exists(logFile, error);
    if (cacheExists && logExists) {
        lines_ = ReadLines(logFile).value_or(std::vector<std::string>{});
        // A log written before lines were made safe is shown as it will be saved.
        for (std::string& line : lines_) line = LineText(line);
        selected_ = lines_.empty() ? -1 : static_cast<int>(lines_.size()) - 1;
    } else if (!cacheExists && logExists) {
        std::filesystem::remove(logFile, error);
    } else if (!cacheExists) {
        lines_ = HeaderLines();
        selected_ = -1;
    }
    ++revision_;
}

Status DetectedEventLog::SaveEventLog(const std::filesystem::path& programFolder) const {
    return WriteLinesCrlf(programFolder / "tmp" / "DetectedLog.txt", lines_);
}

}  // namespace korvane
