#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/DateTime.h"
#include "platform/Platform.h"

namespace korvane {

inline constexpr int ProcessBarSlots = 5000;

// One process seen in this run, identified by its PID and name, with the current and highest
// working set and everything the per-process graph draws for it.
struct TProcessBar {
    bool Used = false;
    bool Active = false;  // seen by the latest snapshot
    std::string Name;     // image name, trimmed and lower-cased
    ProcessId PID = 0;
    int CurrentHeight = 0;  // bar heights in pixels
    int MaxHeight = 0;
    std::string CurrentLabel;  // "<KB> KB"
    std::string MaxLabel;
    std::string NameLabel;  // the display name
    std::string PIDLabel;   // "[<PID>]"
    std::string PathHint;   // hint of both bars: the path text of the latest snapshot
    std::string NameHint;   // image name + " - Detected: " + time
    std::int64_t CurrentKB = 0;
    std::int64_t MaxKB = 0;  // highest CurrentKB of the slot
    DateTime DetectedAt = 0;
};

// Every process seen in this run, up to 5000 slots numbered from 1. Slots in use always form
// the run 1..ProcessBarCount; they are freed only all together.
class ProcessBarTable {
public:
    // The highest slot number in use; 1 while the table is empty.
    int ProcessBarCount() const { return slots_.empty() ? 1 : static_cast<int>(slots_.size()); }
    // The slots in use, slot number = index + 1.
    std::span<const TProcessBar> UsedSlots() const { return slots_; }
    TProcessBar& Slot(int number) { return slots_[static_cast<std::size_t>(number - 1)]; }
    const TProcessBar& Slot(int number) const { return slots_[static_cast<std::size_t>(number - 1)]; }

    // The slot number of (pid, name), 0 when none holds the pair.
    int Find(ProcessId pid, std::string_view name) const;
    // Takes the next free slot for a new process, emptying the whole table first when all 5000
    // are in use: Used and Active, no KB yet, detected now. Returns its number.
    int CreateBarObjects(ProcessId pid, std::string name, DateTime now);
    void ClearProcessBars();
    // Before a snapshot: no slot has been seen yet.
    void MarkAllInactive();

private:
    std::vector<TProcessBar> slots_;
    // PID to slot numbers, so finding a process does not walk thousands of slots.
    std::unordered_multimap<ProcessId, int> byPid_;
};

// Height in pixels of a bar for a working set: 8 x sqrt(MB), at least the height of 1.2 MB.
int BarHeight(std::uint64_t workingSetBytes);
// The short name under a bar: lower case, without the last four characters when it has a dot,
// cut to 12 characters + "...".
std::string DisplayName(std::string_view imageName);

}  // namespace korvane
