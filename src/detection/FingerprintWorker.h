#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "common/Result.h"
#include "platform/FileIo.h"

namespace korvane {

// How fast a file is read for its fingerprint: in large blocks, and no faster than the limit, so
// a huge executable never takes the disk or a processor from the panel. 0: no limit.
struct FingerprintPace {
    std::size_t BlockBytes = 1024 * 1024;
    std::uint64_t MaxBytesPerSecond = 64ull * 1024 * 1024;
};

// A file's SHA-256 and the stamp of the content it was read from.
struct FileFingerprint {
    std::string Path;
    FileStamp Stamp;
    std::string Sha256;
};

// Reads the whole file at the pace and gives its fingerprint; a failure when it cannot be read,
// changed while it was read, or stop was set meanwhile.
Result<FileFingerprint> FingerprintFile(const std::string& path, const FingerprintPace& pace,
                                        const std::atomic<bool>& stop);

// A path to fingerprint, with the stamp of the content whose fingerprint is known already.
struct FingerprintRequest {
    std::string Path;
    std::optional<FileStamp> Known;
};

// The most paths waiting at once; a path left out is asked for again at its next sighting.
inline constexpr std::size_t FingerprintQueueLimit = 4096;

// Fingerprints files on a thread of its own. The window thread hands over paths and takes the
// results when it likes: both only swap lists under a lock that no file read ever holds, so the
// window never waits on a fingerprint. A path whose stamp equals the known one is not read again.
class FingerprintWorker {
public:
    explicit FingerprintWorker(FingerprintPace pace);
    ~FingerprintWorker();
    FingerprintWorker(const FingerprintWorker&) = delete;
    FingerprintWorker& operator=(const FingerprintWorker&) = delete;

    // False when the path waits already or the queue is full.
    bool Request(FingerprintRequest request);
    // The fingerprints taken since the last call, in the order they were taken.
    std::vector<FileFingerprint> TakeResults();
    // Paths requested and not finished yet.
    std::size_t Outstanding() const;

private:
    void Run();

    const FingerprintPace pace_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<FingerprintRequest> queue_;
    std::unordered_set<std::string> waiting_;
    std::vector<FileFingerprint> results_;
    std::size_t busy_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace korvane
