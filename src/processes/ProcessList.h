#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

inline constexpr int ProcessListColumnCount = 7;

// One row of the process list: ROW, PID, PROCESS NAME, WORK. SET [KB], FULL IMAGE PATH,
// CHECKED BY AV, VIRLOG FILE, as the texts shown.
struct ProcessListRow {
    std::array<std::string, ProcessListColumnCount> Cells;
};

// The rows of the process list window and its sort, filled by the process snapshot whether or
// not the window is shown.
class ProcessList {
public:
    bool AutoRefresh = true;  // the window's "Auto refresh" box
    std::vector<ProcessListRow> Rows;
    std::string TimeStamp;  // TimeStampText of the latest refill
    int Known = 2;
    int Unknown = 0;

    int SortColumn = 3;
    // Each column's sort sign: -1 ascending, 1 descending, 0 never sorted.
    std::array<int, ProcessListColumnCount> Tags{1, 1, 1, 1, 1, 0, 0};

    void ColumnClick(int column);
    // Sorts the rows by SortColumn and its sign; nothing while there are no rows.
    void ApplySort();
    // The first row whose PID, trimmed, equals the trimmed text; -1 when none.
    int FindRowByPID(std::string_view pid) const;
    // Negative, zero or positive as a sorts before, with or after b.
    int vListCompare(const ProcessListRow& a, const ProcessListRow& b) const;
};

}  // namespace korvane
