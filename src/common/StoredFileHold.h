#pragma once

#include <filesystem>
#include <string>

#include "common/Result.h"
#include "common/TextFile.h"

namespace korvane {

// A stored file that is there but could not be read when it was loaded is never written over: the
// run's changes to it stay in memory until the user moves the file away, and every save until then
// writes nothing and says why.
class StoredFileHold {
public:
    // What the load found: a file there but unreadable is held from now on.
    void Loaded(const StoredFileText& read);
    // Holds the file for this reason, whatever the load found (a damaged file that could not be set aside).
    void Hold(std::string reason);
    bool Held() const { return held_; }
    // Success when the file may be written now. A held file that is no longer there is released.
    Status MayWrite(const std::filesystem::path& file);
    // What the user is told when the file is first held.
    std::string Message() const;

private:
    bool held_ = false;
    std::string reason_;
};

}  // namespace korvane
