#include "detection/FingerprintWorker.h"

#include <chrono>

#include "common/Sha256.h"
#include "platform/SystemTime.h"

namespace korvane {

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
    if (stop.load()) return Result<FileFingerprint>::Failure(path + ": fingerprint stopped");
    return FileFingerprint{path, read.Value(), digest.FinishHex()};
}

FingerprintWorker::FingerprintWorker(FingerprintPace pace) : pace_(pace), thread_([this] { Run(); }) {}

FingerprintWorker::~FingerprintWorker() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool FingerprintWorker::Request(FingerprintRequest request) {
    {
        const std::lock_guard lock(mutex_);
        if (queue_.size() >= FingerprintQueueLimit || !waiting_.insert(request.Path).second) return false;
        queue_.push_back(std::move(request));
    }
    wake_.notify_one();
    return true;
}

std::vector<FileFingerprint> FingerprintWorker::TakeResults() {
    const std::lock_guard lock(mutex_);
    return std::exchange(results_, {});
}

std::size_t FingerprintWorker::Outstanding() const {
    const std::lock_guard lock(mutex_);
    return queue_.size() + busy_;
}

void FingerprintWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        FingerprintRequest request = std::move(queue_.front());
        queue_.pop_front();
        busy_ = 1;
        lock.unlock();
        std::optional<FileFingerprint> taken;
        // A file that vanished or cannot be read has no fingerprint now; its next sighting asks again.
        const Result<FileStamp> stamp = ReadFileStamp(request.Path);
        if (stamp && !(request.Known && *request.Known == stamp.Value())) {
            if (Result<FileFingerprint> fingerprint = FingerprintFile(request.Path, pace_, stop_))
                taken = std::move(fingerprint.Value());
        }
        lock.lock();
        busy_ = 0;
        waiting_.erase(request.Path);
        if (taken) results_.push_back(std::move(*taken));
    }
}

}  // namespace korvane
