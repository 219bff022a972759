/*
 * Collects the processes started since the last Take. Handle fills it from the listener thread and
 * Take empties it from another thread, with one mutex guarding the known and kept sets and the
 * pending list. Each exec is resolved to its executable path through the platform, falling back to
 * the file the kernel announced. A path already marked known, or already kept in this round, is
 * skipped, so each executable appears at most once per round. Past the limit a start only raises
 * Dropped. Take clears kept_ so the same executable can be reported again next round, while known_
 * stays until ForgetKnown.
 */
#include "platform/linux/StartedProcessQueue.h"

#include <filesystem>
#include <utility>

#include "platform/SystemTime.h"

namespace korvane {

StartedProcessQueue::StartedProcessQueue(Platform& platform, std::size_t limit)
    : platform_(platform), limit_(limit) {}

void StartedProcessQueue::Handle(const ProcConnectorEvent& event, const std::string& executedFile) {
    if (event.Kind != ProcConnectorKind::Exec) return;
    StartedProcess started;
    started.PID = event.PID;
    started.Path = platform_.QueryProcessImagePath(event.PID);
    if (started.Path.Kind != ImagePathKind::Found && !executedFile.empty())
        started.Path = {ImagePathKind::Found, MakeText(executedFile)};
    // Without its path a process that has already ended cannot be told from any other.
    if (started.Path.Kind != ImagePathKind::Found) return;
    const std::string& path = StringOf(started.Path.Text);
    {
        const std::lock_guard lock(mutex_);
        if (known_.contains(path) || kept_.contains(path)) return;
        if (pending_.Processes.size() >= limit_) {
            ++pending_.Dropped;
            return;
        }
    }
    started.ImageName = std::filesystem::path(path).filename().string();
    if (const std::uint64_t bytes = platform_.ReadWorkingSetSize(event.PID); bytes > 0)
        started.WorkingSetBytes = bytes;
    started.SeenMonotonicNs = MonotonicNanoseconds();
    const std::lock_guard lock(mutex_);
    // The lock was released for the slow reads above, so insert checks again. A second exec of the
    // same path that slipped in meanwhile stops here.
    if (!kept_.insert(path).second) return;
    pending_.Processes.push_back(std::move(started));
}

void StartedProcessQueue::CountDropped(std::uint64_t count) {
    const std::lock_guard lock(mutex_);
    pending_.Dropped += count;
}

void StartedProcessQueue::MarkKnown(const std::vector<std::string>& paths) {
    const std::lock_guard lock(mutex_);
    known_.insert(paths.begin(), paths.end());
}

void StartedProcessQueue::ForgetKnown() {
    const std::lock_guard lock(mutex_);
    known_.clear();
}

StartedProcesses StartedProcessQueue::Take() {
    const std::lock_guard lock(mutex_);
    kept_.clear();
    return std::exchange(pending_, {});
}

}  // namespace korvane
