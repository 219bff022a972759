/*
 * Fingerprints files on a thread of its own. Request puts a path on queue_ and wakes the thread;
 * the thread reads the file's sighting, parks a file that has not settled in unsettled_ until a
 * monotonic due time, and otherwise reads and hashes it at the pace into results_, which
 * TakeResults swaps out. mutex_ guards every list and busy_, and the thread drops it while it
 * looks at or reads a file. waiting_ holds each path from Request until the thread finishes it, so
 * a path is handled once at a time.
 */
#include "detection/FingerprintWorker.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "common/Sha256.h"
#include "platform/SystemTime.h"
#include "platform/ThreadName.h"

namespace korvane {
namespace {

std::int64_t WallNanoseconds() {
    const UnixTime now = WallClockNow();
    // Seconds and nanoseconds since 1970 as one count of nanoseconds, the unit FingerprintDueNs
    // compares with file change times.
    return now.Seconds * 1'000'000'000 + now.Nanoseconds;
}

// at + span, held at the largest moment rather than wrapping.
std::int64_t Later(std::int64_t at, std::int64_t span) {
    // The test avoids forming at + span when it would overflow: at = max - 5 with span 10 gives
    // max.
    return at > std::numeric_limits<std::int64_t>::max() - span ? std::numeric_limits<std::int64_t>::max()
                                                                : at + span;
}

}  // namespace

std::int64_t FingerprintDueNs(std::int64_t changedNs, std::int64_t askedNs,
                              const FingerprintSettling& settling) {
    // With SettleNs of 60 s and MaxWaitNs of 15 min, a file changed at t and asked for at t+10 s
    // is due at t+60 s; one whose change time is an hour ahead is due 15 minutes after it was
    // asked for.
    return std::min(Later(changedNs, settling.SettleNs), Later(askedNs, settling.MaxWaitNs));
}

Result<FileFingerprint> FingerprintFile(const std::string& path, const FingerprintPace& pace,
                                        const std::atomic<bool>& stop) {
    Sha256 digest;
    const std::uint64_t start = MonotonicNanoseconds();
    std::uint64_t bytes = 0;
    const Result<FileStamp> read = ReadFileBlocks(path, pace.BlockBytes, [&](std::string_view block) {
        digest.Update(block);
        bytes += block.size();
        if (pace.MaxBytesPerSecond > 0) {
            // Sleeps until the bytes read so far are within the pace since the start.
            const auto due = static_cast<std::uint64_t>(static_cast<double>(bytes) * 1e9 /
                                                        static_cast<double>(pace.MaxBytesPerSecond));
            const std::uint64_t spent = MonotonicNanoseconds() - start;
            if (due > spent) std::this_thread::sleep_for(std::chrono::nanoseconds(due - spent));
        }
        return !stop.load(std::memory_order_relaxed);
    });
    if (!read) return Result<FileFingerprint>::Failure(read.Error());
    // A read ended by stop gives a failure, so no digest of part of a file is handed on.
    if (stop.load()) return Result<FileFingerprint>::Failure(path + ": fingerprint stopped");
    // The stamp is the one ReadFileBlocks gives for the content it read.
    return FileFingerprint{path, read.Value(), digest.FinishHex()};
}

FingerprintWorker::FingerprintWorker(FingerprintPace pace, FingerprintSettling settling)
    : pace_(pace), settling_(settling), thread_([this] { Run(); }) {}

FingerprintWorker::~FingerprintWorker() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, so the thread cannot miss it between its check and its wait.
        stop_ = true;
    }
    wake_.notify_all();
    // Joined before any member is destroyed, since Run uses them all.
    thread_.join();
}

bool FingerprintWorker::Request(FingerprintRequest request) {
    // Wall clock, not monotonic, because the due moment is compared with the file's change time.
    const std::int64_t asked = WallNanoseconds();
    {
        const std::lock_guard lock(mutex_);
        // The limit counts queued and settling paths, not the one being read; waiting_ refuses a
        // path that is queued, settling or being read.
        if (queue_.size() + unsettled_.size() >= FingerprintQueueLimit ||
            !waiting_.insert(request.Path).second)
            return false;
        queue_.push_back({std::move(request), asked});
    }
    wake_.notify_one();
    return true;
}

std::vector<FileFingerprint> FingerprintWorker::TakeResults() {
    const std::lock_guard lock(mutex_);
    // The list is handed over whole and an empty one left, so each result is taken once.
    return std::exchange(results_, {});
}

std::size_t FingerprintWorker::Outstanding() const {
    const std::lock_guard lock(mutex_);
    // busy_ counts the file being looked at, which is on neither list meanwhile.
    return queue_.size() + unsettled_.size() + busy_;
}

std::optional<std::uint64_t> FingerprintWorker::QueueSettled(std::uint64_t now) {
    std::optional<std::uint64_t> next;
    // Due files go back to the queue; next becomes the earliest due among those left: dues 5 and 3
    // left give 3.
    std::erase_if(unsettled_, [&](Pending& pending) {
        if (pending.Due <= now) {
            queue_.push_back(std::move(pending));
            return true;
        }
        next = std::min(next.value_or(pending.Due), pending.Due);
        return false;
    });
    return next;
}

void FingerprintWorker::Run() {
    NameThisThread("fingerprints");
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto ready = [this] { return stop_ || !queue_.empty(); };
        // Settling files bound the wait to the earliest due, and std::min holds the wait at zero
        // rather than wrapping once that moment passed; with none settling the thread sleeps until
        // a request or stop.
        if (const std::optional<std::uint64_t> next = QueueSettled(MonotonicNanoseconds()))
            wake_.wait_for(lock, std::chrono::nanoseconds(*next - std::min(*next, MonotonicNanoseconds())),
                           ready);
        else
            wake_.wait(lock, ready);
        if (stop_) return;
        // A wake by timeout with an empty queue loops to move the files now due.
        if (queue_.empty()) continue;
        Pending pending = std::move(queue_.front());
        queue_.pop_front();
        // Set before unlocking, so Outstanding still counts the path while it is off every list.
        busy_ = 1;
        lock.unlock();
        std::optional<FileFingerprint> taken;
        std::optional<std::uint64_t> due;
        // A file that vanished or cannot be read has no fingerprint now; its next sighting asks again.
        const Result<FileSighting> sighting = ReadFileSighting(pending.Request.Path);
        // A file whose stamp equals the known one, or whose sighting failed, is finished without
        // reading and gives no result.
        if (sighting && !(pending.Request.Known && *pending.Request.Known == sighting.Value().Stamp)) {
            const std::int64_t wait =
                FingerprintDueNs(sighting.Value().ChangedNs, pending.AskedNs, settling_) - WallNanoseconds();
            if (wait > 0)
                due = MonotonicNanoseconds() + static_cast<std::uint64_t>(wait);
            else if (Result<FileFingerprint> fingerprint =
                         FingerprintFile(pending.Request.Path, pace_, stop_))
                taken = std::move(fingerprint.Value());
        }
        lock.lock();
        busy_ = 0;
        // A settling file keeps its waiting_ entry, so a new request for the path is refused
        // meanwhile.
        if (due) {
            // Looked at again when due: a file changed meanwhile waits on, up to its longest wait.
            pending.Due = *due;
            unsettled_.push_back(std::move(pending));
            continue;
        }
        // Only now can the path be requested again.
        waiting_.erase(pending.Request.Path);
        if (taken) results_.push_back(std::move(*taken));
    }
}

}  // namespace korvane
