#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/Result.h"

namespace korvane {

// The event log of process detection: its lines live in the detected-process window's list
// during the run and in tmp/DetectedLog.txt between runs.
class DetectedEventLog {
public:
    // Chooses the start state from which of tmp/Detected.dat and tmp/DetectedLog.txt exist:
    // both: the log's lines, the last one selected; only the cache: as it is; only the log:
    // the log belongs to a lost cache and is deleted; neither: the three header lines.
    void StartEventLog(const std::filesystem::path& programFolder);
    // Writes the lines back whole, at close.
    Status SaveEventLog(const std::filesystem::path& programFolder) const;

    const std::vector<std::string>& Lines() const { return lines_; }
    void Append(std::string line) { lines_.push_back(std::move(line)); }
    int SelectedIndex() const { return selected_; }

    static std::vector<std::string> HeaderLines();

private:
    std::vector<std::string> lines_;
    int selected_ = -1;
};

}  // namespace korvane
