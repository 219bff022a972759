/*
 * Runs a scan's programs in turn as one StartedProgram. Each HasEnded call moves on as far as it
 * can without waiting: it gathers the ended run's status and output, starts the next run, and
 * appends the notes before reporting the end.
 */
#include "antivirus/ScanSequence.h"

#include <system_error>

#include "common/TextFile.h"
#include "common/Utf8Path.h"

namespace korvane {

// runOutput_ is built from logFile_, which is declared before it and so already set; e.g.
// "scan.log" gives "scan.log.run".
ScanSequence::ScanSequence(Platform& platform, std::unique_ptr<StartedProgram> first,
                           std::vector<std::vector<std::string>> laterRuns, std::filesystem::path logFile,
                           std::vector<std::string> notes)
    : platform_(platform),
      running_(std::move(first)),
      laterRuns_(std::move(laterRuns)),
      logFile_(std::move(logFile)),
      runOutput_(std::filesystem::path(logFile_) += ".run"),
      notes_(std::move(notes)) {}

std::optional<int> ScanSequence::ExitStatus() {
    if (!ended_ || !statusKnown_) return std::nullopt;
    return status_;
}

void ScanSequence::GatherOutput() {
    // A run without a status clears statusKnown_; otherwise only the first non-zero status is
    // kept, e.g. runs ending 0, 2, 1 give 2.
    const std::optional<int> status = running_->ExitStatus();
    if (!status)
        statusKnown_ = false;
    else if (status_ == 0)
        status_ = *status;
    if (nextRun_ == 0) return;  // the first run wrote the log itself
    const std::vector<std::string> lines = ReadLines(runOutput_).value_or(std::vector<std::string>{});
    if (!lines.empty() && !AppendLinesCrlf(logFile_, lines)) {
        // Kept, so the user still finds what the scanner said.
        notes_.insert(notes_.begin(),
                      "The scanner's output could not be added here; it is in " + Utf8FromPath(runOutput_));
        return;
    }
    std::error_code ignored;
    std::filesystem::remove(runOutput_, ignored);
}

bool ScanSequence::HasEnded() {
    // A failed start leaves no running program, so the loop goes straight to the next run; once
    // ended_ is set, every call returns true at once.
    while (!ended_) {
        if (running_ && !running_->HasEnded()) return false;
        if (running_) GatherOutput();
        running_.reset();
        if (nextRun_ == laterRuns_.size()) {
            // A log that cannot take the notes still holds the scanner's own lines.
            if (!notes_.empty()) (void)AppendLinesCrlf(logFile_, notes_);
            ended_ = true;
            break;
        }
        const std::vector<std::string>& arguments = laterRuns_[nextRun_++];
        auto started = platform_.StartProgram(arguments, runOutput_);
        if (started)
            running_ = std::move(started.Value());
        else {
            statusKnown_ = false;
            // Inserted at the front, so the newest message leads the notes.
            notes_.insert(notes_.begin(), "The scanner could not be started again: " + started.Error());
        }
    }
    return true;
}

}  // namespace korvane
