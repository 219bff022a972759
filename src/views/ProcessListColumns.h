#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Result.h"
#include "processes/ProcessList.h"

namespace korvane {

// The process list's column choice file in the program folder: one line "Hidden=<column>" for
// each column the user hid through the header's menu.
inline constexpr const char* ProcessListColumnsFileName = "proclist_columns.ini";

// The hint of the "CPU [%]" header: what the figure is a share of.
inline constexpr const char* ProcessListCpuHint =
    "Share of the whole machine's processor time since the previous refresh: all processors together "
    "make 100 %";

struct ProcessListColumns {
    std::array<bool, ProcessListColumnCount> Hidden{};

    // Whether the column may be hidden: one column always stays in view.
    bool CanHide(int column) const;
    // Hides or shows a column; a hide that CanHide refuses changes nothing.
    void SetHidden(int column, bool hidden);
};

// Lines that are not a known column are passed over; a file that hides every column keeps the
// first one in view.
ProcessListColumns ParseProcessListColumns(const std::vector<std::string>& lines);
std::vector<std::string> ProcessListColumnsLines(const ProcessListColumns& columns);

// The choice as the file holds it; with nothing hidden when there is no file. MayWrite is false
// when a file exists that could not be read, so that it is never written over.
struct ProcessListColumnsRead {
    ProcessListColumns Columns;
    bool MayWrite = true;
};
ProcessListColumnsRead LoadProcessListColumns(const std::filesystem::path& programFolder);
// Rewrites the file whole, atomically.
Status SaveProcessListColumns(const std::filesystem::path& programFolder, const ProcessListColumns& columns);

}  // namespace korvane
