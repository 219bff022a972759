#include "detection/DetectedEventLog.h"

#include <algorithm>
#include <system_error>

#include "common/LineText.h"
#include "common/TextFile.h"
#include "common/Utf8Path.h"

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

std::optional<std::string> DetectedEventLog::StartEventLog(const std::filesystem::path& programFolder,
                                                           DateTime now) {
    const auto tmp = programFolder / "tmp";
    const auto logFile = tmp / "DetectedLog.txt";
    const bool cacheExists = FileExists(tmp / "Detected.dat");
    const StoredFileText read = ReadStoredFileTail(logFile, DetectedLogLimitBytes);
    hold_.Loaded(read);
    ++revision_;
    lines_.clear();
    selected_ = -1;
    if (read.State == StoredFileState::Unreadable) return hold_.Message();
    const bool logExists = read.State == StoredFileState::Read;
    if (!cacheExists) {
        if (logExists) {
            std::error_code error;
            std::filesystem::remove(logFile, error);
        } else {
            lines_ = HeaderLines();
        }
        return std::nullopt;
    }
    if (!logExists) return std::nullopt;

    std::string_view text = read.Bytes;
    if (read.Cut) {
        // Half the limit is taken, so the log can grow for a long time before this happens again.
        const std::size_t lineEnd =
            text.find('\n', text.size() - std::min(text.size(), DetectedLogLimitBytes / 2));
        text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
    }
    lines_ = SplitLines(text);
    // A log written before lines were made safe is shown as it will be saved.
    for (std::string& line : lines_) line = LineText(line);
    std::optional<std::string> message;
    if (read.Cut) {
        // Only the end is held in memory; the whole file is kept under a name of its own, so that
        // the next rewrite loses none of its lines.
        const auto archive = tmp / ("DetectedLog-" + FormatDateTime("yyyymmdd-hhnnss", now) + ".txt");
        if (const Status moved = RenameFile(logFile, archive)) {
            for (std::string& line :
                 NoticeLines(" EARLIER LINES OF THIS LOG ARE IN tmp/" + Utf8FromPath(archive.filename())))
                lines_.push_back(std::move(line));
        } else {
            hold_.Hold(moved.Error);
            message = Utf8FromPath(logFile) + " is too long to load whole and could not be set aside (" +
                      moved.Error + "). It is kept as it is and will not be written over.";
        }
    }
    selected_ = lines_.empty() ? -1 : static_cast<int>(lines_.size()) - 1;
    return message;
}

Status DetectedEventLog::SaveEventLog(const std::filesystem::path& programFolder) {
    const auto logFile = programFolder / "tmp" / "DetectedLog.txt";
    if (Status may = hold_.MayWrite(logFile); !may) return may;
    return WriteLinesCrlf(logFile, lines_);
}

}  // namespace korvane
