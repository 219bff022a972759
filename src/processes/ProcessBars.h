#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/DateTime.h"
#include "common/SharedTexts.h"
#include "platform/Platform.h"

namespace korvane {

inline constexpr int ProcessBarSlots = 5000;

// One process seen in this run, identified by its PID and name, with the current and highest
// working set. The graph's labels and hints are made from these figures when it is drawn: a table
// of thousands of processes keeps numbers, not their texts, and the texts that many processes
// have alike (names and paths) once.
struct TProcessBar {
    bool Used = false;
    bool Active = false;  // seen by the latest snapshot
    SharedText Name;      // image name, trimmed and lower-cased
    // The trimmed image name as the system gives it, kept only when it is not Name already.
    SharedText ImageName;
    ProcessId PID = 0;
    int CurrentHeight = 0;  // bar heights in pixels
    int MaxHeight = 0;
    SharedText PathHint;  // hint of both bars: the path text of the latest snapshot, shared
    std::int64_t CurrentKB = 0;
    std::int64_t MaxKB = 0;  // highest CurrentKB of the slot
    DateTime DetectedAt = 0;
};

// The texts the graph shows for a slot.
std::string BarKBLabel(std::int64_t kb);  // "<KB> KB", the current and the highest working set
std::string BarPIDLabel(ProcessId pid);   // "[<PID>]"
// The image name as the system gave it + " - Detected: " + the time the slot was taken.
std::string BarNameHint(const TProcessBar& bar);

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
    ProcessBarTable();

    // Takes the next free slot for a new process, emptying the whole table first when all 5000
    // are in use: Used and Active, no KB yet, detected now. imageName is the trimmed name as the
    // system gives it, when it differs from name in case. Returns its number.
    int CreateBarObjects(ProcessId pid, std::string_view name, DateTime now, std::string_view imageName = {});
    // The path text of the slot's bars, one copy for every slot with the same text.
    void SetPathHint(int number, std::string_view pathText);
    void ClearProcessBars();
    // Before a snapshot: no slot has been seen yet.
    void MarkAllInactive();

private:
    std::vector<TProcessBar> slots_;
    SharedTexts texts_;
    // PID to slot numbers, so finding a process does not walk thousands of slots.
    std::unordered_multimap<ProcessId, int> byPid_;
};

// Height in pixels of a bar for a working set: 8 x sqrt(MB), at least the height of 1.2 MB.
int BarHeight(std::uint64_t workingSetBytes);
// The short name under a bar: lower case, without the last four characters when it has a dot,
// cut to 12 characters + "...".
std::string DisplayName(std::string_view imageName);

}  // namespace korvane
