#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/DateTime.h"
#include "common/Result.h"
#include "common/StoredFileHold.h"

namespace korvane {

// The most of tmp/DetectedLog.txt held in memory and rewritten: some 60,000 lines.
inline constexpr std::size_t DetectedLogLimitBytes = 4 * 1024 * 1024;

// The event log of process detection: its lines live in the detected-process window's list
// during the run and in tmp/DetectedLog.txt between runs.
class DetectedEventLog {
public:
    // Chooses the start state from which of tmp/Detected.dat and tmp/DetectedLog.txt exist:
    // both: the log's lines, the last one selected; only the cache: as it is; only the log:
    // the log belongs to a lost cache and is deleted; neither: the three header lines.
    // A log longer than DetectedLogLimitBytes is renamed to tmp/DetectedLog-<now>.txt and only its
    // end is taken, with a notice of where the rest is. A log that is there but cannot be read is
    // never written over. Gives the message to show, if any.
    std::optional<std::string> StartEventLog(const std::filesystem::path& programFolder, DateTime now);
    // Writes the lines back whole; nothing while a log that could not be read is held.
    Status SaveEventLog(const std::filesystem::path& programFolder);

    const std::vector<std::string>& Lines() const { return lines_; }
    // A line holds names from outside: it is shown and saved as LineText made it, so the list
    // shows the very line the file will hold.
    void Append(std::string_view line);
    // The line selected at start; the window keeps the selection afterwards.
    int SelectedIndex() const { return selected_; }
    // Moves on with every change, so a writer can tell whether the log changed since it saved.
    std::uint64_t Revision() const { return revision_; }

    // One event: its time ("yyyy.mm.dd_hh:nn:ss"), " | " and its text.
    static std::string EventLine(DateTime at, const std::string& event);
    // A notice between two rules of 79 hyphens: the header of a new log, a clear, a reset.
    static std::vector<std::string> NoticeLines(const std::string& notice);
    static std::vector<std::string> HeaderLines();

private:
    std::vector<std::string> lines_;
    int selected_ = -1;
    std::uint64_t revision_ = 0;
    StoredFileHold hold_;
};

}  // namespace korvane
