/*
 * Keeps a file that could not be read from being written over. Loaded or Hold sets the hold, and
 * MayWrite lifts it once the file is gone.
 */
#include "common/StoredFileHold.h"

namespace korvane {

void StoredFileHold::Loaded(const StoredFileText& read) {
    held_ = read.State == StoredFileState::Unreadable;
    reason_ = held_ ? read.Error : std::string();
}

void StoredFileHold::Hold(std::string reason) {
    held_ = true;
    reason_ = std::move(reason);
}

Status StoredFileHold::MayWrite(const std::filesystem::path& file) {
    if (!held_) return Status::Success();
    // A file that has been moved away can be written anew, so the hold ends here.
    if (!FileExists(file)) {
        held_ = false;
        reason_.clear();
        return Status::Success();
    }
    return Status::Failure(reason_ + "; the file is kept as it is and was not written over");
}

std::string StoredFileHold::Message() const {
    return reason_ +
           ". The file is kept as it is and will not be written over: this run's changes to it stay in "
           "memory until it is moved away.";
}

}  // namespace korvane
