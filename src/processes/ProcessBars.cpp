/*
 * Keeps a slot for each process seen in a run and makes the bar texts and sizes from them. Slots
 * are appended in order and numbered from one, byPid_ indexes them by PID for Find, and names and
 * paths go through texts_, so equal texts share one copy.
 */
#include "processes/ProcessBars.h"

#include <cmath>

#include "common/AsciiCase.h"
#include "common/PictureFormat.h"
#include "common/ShortString.h"
#include "common/TimeStampText.h"

namespace korvane {

int ProcessBarTable::Find(ProcessId pid, std::string_view name) const {
    const auto [first, last] = byPid_.equal_range(pid);
    int found = 0;
    for (auto it = first; it != last; ++it) {
        // The multimap gives a PID's entries in no set order, so the lowest matching slot number
        // is kept, which keeps the answer steady.
        if (TextOf(Slot(it->second).Name) == name && (found == 0 || it->second < found)) found = it->second;
    }
    return found;
}

// Every slot is reserved at once: the table never moves to a larger copy, which would hold both
// for a moment, and the pages of slots never taken are never touched.
ProcessBarTable::ProcessBarTable() { slots_.reserve(ProcessBarSlots); }

int ProcessBarTable::CreateBarObjects(ProcessId pid, std::string_view name, DateTime now,
                                      std::string_view imageName) {
    // At 5000 slots the table is emptied, so numbers handed out earlier no longer name a slot.
    if (static_cast<int>(slots_.size()) >= ProcessBarSlots) ClearProcessBars();
    TProcessBar& bar = slots_.emplace_back();
    bar.Used = true;
    bar.Active = true;
    bar.PID = pid;
    bar.Name = texts_.Share(name);
    if (!imageName.empty() && imageName != name) bar.ImageName = texts_.Share(imageName);
    bar.DetectedAt = now;
    // The number is taken after emplace_back, so it is always the new size and the first slot is
    // 1.
    const int number = static_cast<int>(slots_.size());
    byPid_.emplace(pid, number);
    return number;
}

void ProcessBarTable::SetPathHint(int number, std::string_view pathText) {
    TProcessBar& bar = Slot(number);
    // A new shared copy is asked for only when the text has changed.
    if (!bar.PathHint || *bar.PathHint != pathText) bar.PathHint = texts_.Share(pathText);
}

void ProcessBarTable::ClearProcessBars() {
    slots_.clear();
    byPid_.clear();
}

void ProcessBarTable::MarkAllInactive() {
    for (TProcessBar& bar : slots_) bar.Active = false;
}

std::string BarKBLabel(std::int64_t kb) { return std::to_string(kb) + " KB"; }

std::string BarPIDLabel(ProcessId pid) { return "[" + std::to_string(pid) + "]"; }

std::string BarNameHint(const TProcessBar& bar) {
    std::string hint(TextOf(bar.ImageName ? bar.ImageName : bar.Name));
    return hint + " - Detected: " + TimeStampText(bar.DetectedAt);
}

int BarHeight(std::uint64_t workingSetBytes) {
    double megabytes = static_cast<double>(workingSetBytes) / 1048576.0;
    // 0 bytes counts as 1.2 MB, giving sqrt(1.2) x 8 = 8.76 and a height of 9; 100 MB gives 80.
    if (workingSetBytes == 0 || megabytes < 1.2) megabytes = 1.2;
    return static_cast<int>(RoundHalfEven(std::sqrt(megabytes) * 8.0));
}

std::string DisplayName(std::string_view imageName) {
    std::string name = AsciiLower(TrimBlanks(imageName));
    // "Notepad.EXE" becomes "notepad".
    if (name.find('.') != std::string::npos) name.resize(name.size() >= 4 ? name.size() - 4 : 0);
    if (name.size() > 12) name = std::string(CutUtf8(name, 12)) + "...";
    return name;
}

}  // namespace korvane
