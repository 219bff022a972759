#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace korvane {

// The scanner runs of one scan, one after another, gathered in one log: the first run writes the
// log itself; each later run writes a file beside it that is added to the log when the run ends,
// since starting a program empties its output file; the notes close the log. It has ended when
// the last run has and the log is whole.
class ScanSequence final : public StartedProgram {
public:
    ScanSequence(Platform& platform, std::unique_ptr<StartedProgram> first,
                 std::vector<std::vector<std::string>> laterRuns, std::filesystem::path logFile,
                 std::vector<std::string> notes);

    bool HasEnded() override;
    // Once the last run has ended: the first non-zero exit status of the runs, else 0; empty when
    // a run was not started or was ended by a signal.
    std::optional<int> ExitStatus() override;

private:
    // The ended run's exit status counts, and its output, when it is not the log itself, goes into
    // the log.
    void GatherOutput();

    Platform& platform_;
    std::unique_ptr<StartedProgram> running_;
    std::vector<std::vector<std::string>> laterRuns_;
    std::size_t nextRun_ = 0;
    std::filesystem::path logFile_;
    std::filesystem::path runOutput_;
    std::vector<std::string> notes_;
    bool ended_ = false;
    int status_ = 0;
    bool statusKnown_ = true;
};

}  // namespace korvane
