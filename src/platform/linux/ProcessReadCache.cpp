/*
 * Keeps what was read of each process, keyed by PID and checked against start time and name, and
 * stamps each entry with the pass that last saw it. BeginPass must run first, because EndPass
 * erases every entry whose stamp is older.
 */
#include "platform/linux/ProcessReadCache.h"

namespace korvane {

void ProcessReadCache::BeginPass() { ++pass_; }

KnownProcess* ProcessReadCache::Find(ProcessId pid, std::uint64_t startTime, std::string_view name) {
    const auto found = entries_.find(pid);
    if (found == entries_.end()) return nullptr;
    Entry& entry = found->second;
    if (entry.StartTime != startTime || TextOf(entry.Name) != name) {
        entries_.erase(found);
        return nullptr;
    }
    entry.Pass = pass_;
    return &entry.Process;
}

KnownProcess& ProcessReadCache::Remember(ProcessId pid, std::uint64_t startTime, std::string_view name,
                                         const ProcessImage& image) {
    Entry& entry = entries_[pid];
    entry.StartTime = startTime;
    entry.Name = texts_.Share(name);
    entry.Pass = pass_;
    // The details start empty, so a replaced process has its user and command line read again.
    entry.Process = {texts_.Share(image.ImageName), {image.PathKind, texts_.Share(image.PathText)}, {}};
    return entry.Process;
}

void ProcessReadCache::EndPass() {
    std::erase_if(entries_, [this](const auto& item) { return item.second.Pass != pass_; });
}

}  // namespace korvane
