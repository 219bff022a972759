#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

inline constexpr int ProcessListColumnCount = 10;

// Column positions of a process list row.
inline constexpr int ProcessListPIDColumn = 1;
inline constexpr int ProcessListNameColumn = 2;
inline constexpr int ProcessListPathColumn = 4;
inline constexpr int ProcessListVirlogColumn = 6;
inline constexpr int ProcessListCpuColumn = 7;
inline constexpr int ProcessListUserColumn = 8;
inline constexpr int ProcessListCommandLineColumn = 9;

// One row of the process list: ROW, PID, PROCESS NAME, WORK. SET [KB], FULL IMAGE PATH,
// CHECKED BY AV, VIRLOG FILE, CPU [%], USER, COMMAND LINE, as the texts shown.
struct ProcessListRow {
    std::array<std::string, ProcessListColumnCount> Cells;
    // The whole command line, which the cell shows cut; the cell's hint and the filter use it.
    std::string CommandLine;
};

// The rows of the process list window and its sort, filled by the process snapshot while the
// window shows them; its counts are kept current for the panel whether or not it is shown.
class ProcessList {
public:
    bool AutoRefresh = true;  // the window's "Auto refresh" box
    // The window is shown: only then does a refill build the rows and read each process's CPU
    // time, user and command line, which the panel does not need.
    bool WindowVisible = false;
    // The window was shown with rows from an earlier time: the cycle fills them at its next tick
    // rather than at its next snapshot.
    bool FillWanted = false;
    std::vector<ProcessListRow> Rows;
    std::string TimeStamp;  // TimeStampText of the latest refill
    int Known = 0;
    int Unknown = 0;

    int SortColumn = 3;
    // Each column's sort sign: -1 ascending, 1 descending, 0 never sorted.
    std::array<int, ProcessListColumnCount> Tags{1, 1, 1, 1, 1, 0, 0, 1, 1, 1};

    // The filter box's text; while it is not empty the window shows only the rows that hold it.
    std::string Filter;

    void ColumnClick(int column);
    // Sorts the rows by SortColumn and its sign; nothing while there are no rows.
    void ApplySort();
    // The first row whose PID, trimmed, equals the trimmed text; -1 when none.
    int FindRowByPID(std::string_view pid) const;
    // Negative, zero or positive as a sorts before, with or after b.
    int vListCompare(const ProcessListRow& a, const ProcessListRow& b) const;

    // Chooses the rows the window shows under Filter, in the rows' order; call it after the rows
    // or the filter changed. The rows themselves stay as they are.
    void ApplyFilter();
    std::size_t ShownCount() const;
    // The row shown at position shown; ShownCount() or more gives Rows.size().
    std::size_t ShownRow(std::size_t shown) const;
    // Where row is shown; -1 when the filter hides it.
    int ShownPosition(std::size_t row) const;
    // LabelTotal: the row count, or "n of m" while a filter hides rows from the m.
    std::string TotalText() const;

private:
    std::vector<std::size_t> shown_;  // while Filter is set
};

// Whether the row's name, path, user or command line holds lowerFilter, ignoring ASCII case.
bool RowMatchesFilter(const ProcessListRow& row, std::string_view lowerFilter);

}  // namespace korvane
