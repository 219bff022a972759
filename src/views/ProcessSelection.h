#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "processes/ProcessBars.h"

namespace korvane {

// "selected.ini" in the program folder.
std::filesystem::path SelectionFilePath(const std::filesystem::path& programFolder);

// What the user is told when the selection could not be saved, with the system's reason.
std::string SelectionSaveErrorText(const std::string& error);

// The image names the graph shows in its "Show selected" view, kept sorted.
class ProcessSelection {
public:
    const std::vector<std::string>& Items() const { return items_; }
    // Exactly as the table holds names: letter case counts.
    bool IsSelectedProcess(std::string_view name) const;

    // The index of name in the list, adding it first when it is not there.
    int Add(std::string_view name);
    // Removes the item when index is valid. Returns the index to select afterwards: index when it
    // is still within the list, else 0; -1 when the list is empty.
    int RemoveAt(int index);
    void Clear() { items_.clear(); }

    // Replaces the list with the file's names when the file exists: one name a line. A file that
    // is unreadable or not text gives an empty list; a missing one leaves the list as it is.
    void LoadFrom(const std::filesystem::path& file);
    Status SaveTo(const std::filesystem::path& file) const;

private:
    std::vector<std::string> items_;
};

// The names a sorted list shows them in: letter case only breaks ties.
bool ListOrderLess(std::string_view a, std::string_view b);

// The names of the processes running now, each once, in list order.
std::vector<std::string> RunningProcessNames(const ProcessBarTable& bars);

}  // namespace korvane
