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

// How fast a file is read for its fingerprint: in blocks, and no faster than the limit, so a huge
// executable never takes the disk or a processor from the panel. 0: no limit. A quarter MiB a
// block keeps the pauses of the pace few, and the buffer, which every read of a file touches
// whole, small beside the program's own memory.
struct FingerprintPace {
    std::size_t BlockBytes = 256 * 1024;
    std::uint64_t MaxBytesPerSecond = 64ull * 1024 * 1024;
};

// When a file is read for its fingerprint. A file that took its content or its place less than
// SettleNs ago is read only once it has stood still that long: a program being written, linked
// again and again by a build, or copied for a moment (a test's copy is often gone within seconds)
// would otherwise be read whole at every version, though only the version that stays can run for
// long. A file that never stands still is read at the latest MaxWaitNs after it was asked for, so
// every executable is still fingerprinted and a change is still told, only later; the versions in
// between are never read, and a change is told from the last fingerprint to the newest content.
struct FingerprintSettling {
    std::int64_t SettleNs = 60'000'000'000;
    std::int64_t MaxWaitNs = 15 * 60'000'000'000LL;
};

// The moment, in nanoseconds since 1970 UTC, from which a file may be read: the file changed at
// changedNs and its fingerprint was asked for at askedNs. A change time in the future (a clock set
// back, another machine's share) waits no longer than MaxWaitNs either.
std::int64_t FingerprintDueNs(std::int64_t changedNs, std::int64_t askedNs,
                              const FingerprintSettling& settling);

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
// window never waits on a fingerprint. A path whose stamp equals the known one is not read again;
// a file that changed lately waits until it settled.
class FingerprintWorker {
public:
    explicit FingerprintWorker(FingerprintPace pace, FingerprintSettling settling = {});
    ~FingerprintWorker();
    FingerprintWorker(const FingerprintWorker&) = delete;
    FingerprintWorker& operator=(const FingerprintWorker&) = delete;

    // False when the path waits already or the queue is full.
    bool Request(FingerprintRequest request);
    // The fingerprints taken since the last call, in the order they were taken.
    std::vector<FileFingerprint> TakeResults();
    // Paths requested and not finished yet, those waiting to settle included.
    std::size_t Outstanding() const;

private:
    struct Pending {
        FingerprintRequest Request;
        std::int64_t AskedNs = 0;  // since 1970 UTC
        std::uint64_t Due = 0;     // on the monotonic clock, while it waits to settle
    };

    void Run();
    // Moves the files due by now (monotonic) back to the queue; gives the next moment one is due,
    // while any waits.
    std::optional<std::uint64_t> QueueSettled(std::uint64_t now);

    const FingerprintPace pace_;
    const FingerprintSettling settling_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending> queue_;
    std::vector<Pending> unsettled_;
    std::unordered_set<std::string> waiting_;
    std::vector<FileFingerprint> results_;
    std::size_t busy_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace korvane
