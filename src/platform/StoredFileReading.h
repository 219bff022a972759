#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/Result.h"
#include "platform/FileIo.h"

// The reading of stored files is the same on every system (the limits, the line count, the cut, the
// tail's first line, the check that a file did not change while it was read), so it is written once
// over the few calls each backend makes to open, read and move in a file.
namespace korvane {

// A stored file a backend opened for reading; closed when destroyed.
class OpenedStoredFile {
public:
    virtual ~OpenedStoredFile() = default;
    // Reads at most size bytes from where the file stands: how many arrived, 0 at its end, or the
    // failure as "path: the system's reason". A read the system interrupted is retried.
    virtual Result<std::size_t> Read(char* buffer, std::size_t size) = 0;
    // The stamp of the file that is open, with its size at this moment.
    virtual Result<FileStamp> Stamp() = 0;
    // Moves to offset bytes from the start; false when the system refuses.
    virtual bool SeekTo(std::uint64_t offset) = 0;
    // The file is about to be read from start to end, so the system may read further ahead.
    virtual void ExpectSequentialReads() {}
};

// What a backend's open of a stored file gave.
struct StoredFileOpening {
    StoredFileState State = StoredFileState::Missing;
    // Set when State is Read.
    std::unique_ptr<OpenedStoredFile> File;
    // Why the file is not open, as "path: the system's reason"; a missing file's too.
    std::string Error;
    // The path as the failures name it.
    std::string PathText;
};

// The backend's part: opens only a regular file, and never waits on a FIFO in the file's place.
StoredFileOpening OpenStoredFile(const std::filesystem::path& path);

}  // namespace korvane
