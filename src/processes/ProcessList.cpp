/*
 * Sorts and filters the rows of the process list. ColumnClick picks the sort column and flips its
 * direction in Tags, and ApplySort orders Rows by vListCompare and then rebuilds the filter.
 * shown_ holds the indexes of the matching rows in increasing order, and ShownCount, ShownRow and
 * ShownPosition translate between displayed positions and rows. An empty Filter shows every row
 * and leaves shown_ empty.
 */
#include "processes/ProcessList.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "common/AsciiCase.h"

namespace korvane {
namespace {

// Columns 0, 1 and 3 are compared as whole numbers, not as text, so "10" sorts after "9".
bool IsNumericColumn(int column) { return column == 0 || column == 1 || column == 3; }

// A text that is not a whole number counts as 0, so a damaged cell sorts instead of failing.
std::int64_t IntegerOf(std::string_view text) {
    text = TrimBlanks(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Anything left after the digits also gives 0: " 42 " gives 42, but "4,2" gives 0.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

// CPU [%] holds two decimals with the user's own separator: read as hundredths, whatever the
// separator; an empty cell (a share not known yet) counts as 0.
std::int64_t HundredthsOf(std::string_view text) {
    std::int64_t value = 0;
    bool negative = false;
    // Every digit counts and any character other than '-' is skipped, so "12,34" and "12.34" both
    // give 1234.
    for (const char c : TrimBlanks(text)) {
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
        else if (c == '-')
            negative = true;
    }
    return negative ? -value : value;
}

// Whether haystack holds lowerNeedle, comparing haystack's ASCII letters in lower case.
bool ContainsIgnoringAsciiCase(std::string_view haystack, std::string_view lowerNeedle) {
    if (lowerNeedle.empty()) return true;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    return std::search(haystack.begin(), haystack.end(), lowerNeedle.begin(), lowerNeedle.end(),
                       [&](char a, char b) { return lower(a) == b; }) != haystack.end();
}

template <class T>
int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Without building lower-cased copies: a sort of thousands of rows calls this often.
int CompareIgnoreAsciiCase(std::string_view a, std::string_view b) {
    // Bytes are compared unsigned, so a byte of 128 or above sorts after every ASCII letter; a
    // prefix sorts first, so "abc" comes before "ABCD".
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int difference =
            lower(static_cast<unsigned char>(a[i])) - lower(static_cast<unsigned char>(b[i]));
        if (difference != 0) return difference < 0 ? -1 : 1;
    }
    return Sign(a.size(), b.size());
}

}  // namespace

void ProcessList::ColumnClick(int column) {
    if (column < 0 || column >= ProcessListColumnCount) return;
    SortColumn = column;
    // Negating flips the direction at each click on the same column; a tag that is still 0 becomes
    // 1.
    Tags[column] = -Tags[column];
    if (Tags[column] == 0) Tags[column] = 1;
}

void ProcessList::ApplySort() {
    if (Rows.empty()) return;
    // stable_sort keeps the earlier order among equal cells, so ties stay in the order of the
    // previous sort.
    std::stable_sort(Rows.begin(), Rows.end(), [this](const ProcessListRow& a, const ProcessListRow& b) {
        return vListCompare(a, b) < 0;
    });
    // Sorting moves rows, so the indexes in shown_ must be rebuilt.
    ApplyFilter();
}

int ProcessList::FindRowByPID(std::string_view pid) const {
    pid = TrimBlanks(pid);
    for (std::size_t row = 0; row < Rows.size(); ++row)
        if (TrimBlanks(Rows[row].Cells[1]) == pid) return static_cast<int>(row);
    return -1;
}

int ProcessList::vListCompare(const ProcessListRow& a, const ProcessListRow& b) const {
    // An out-of-range column makes every pair equal, so the stable sort leaves the rows as they
    // are.
    if (SortColumn < 0 || SortColumn >= ProcessListColumnCount) return 0;
    const std::string& first = a.Cells[SortColumn];
    const std::string& second = b.Cells[SortColumn];
    int order = 0;
    if (IsNumericColumn(SortColumn))
        order = Sign(IntegerOf(first), IntegerOf(second));
    else if (SortColumn == ProcessListCpuColumn)
        order = Sign(HundredthsOf(first), HundredthsOf(second));
    else
        order = CompareIgnoreAsciiCase(first, second);
    // A tag of -1 keeps the order and sorts ascending; a tag of 1 reverses it and sorts
    // descending.
    return order * -Tags[SortColumn];
}

void ProcessList::ApplyFilter() {
    shown_.clear();
    if (Filter.empty()) return;
    // The filter is lowered once here, since ContainsIgnoringAsciiCase lowers only the row's text.
    const std::string lowerFilter = AsciiLower(Filter);
    for (std::size_t row = 0; row < Rows.size(); ++row)
        if (RowMatchesFilter(Rows[row], lowerFilter)) shown_.push_back(row);
}

std::size_t ProcessList::ShownCount() const { return Filter.empty() ? Rows.size() : shown_.size(); }

std::size_t ProcessList::ShownRow(std::size_t shown) const {
    if (shown >= ShownCount()) return Rows.size();
    const std::size_t row = Filter.empty() ? shown : shown_[shown];
    return std::min(row, Rows.size());
}

int ProcessList::ShownPosition(std::size_t row) const {
    if (row >= Rows.size()) return -1;
    if (Filter.empty()) return static_cast<int>(row);
    // The binary search relies on ApplyFilter adding rows in increasing order; a row the filter
    // hides gives -1.
    const auto found = std::lower_bound(shown_.begin(), shown_.end(), row);
    return found != shown_.end() && *found == row ? static_cast<int>(found - shown_.begin()) : -1;
}

std::string ProcessList::TotalText() const {
    if (Filter.empty()) return std::to_string(Rows.size());
    return std::to_string(ShownCount()) + " of " + std::to_string(Rows.size());
}

bool RowMatchesFilter(const ProcessListRow& row, std::string_view lowerFilter) {
    return ContainsIgnoringAsciiCase(row.Cells[ProcessListNameColumn], lowerFilter) ||
           ContainsIgnoringAsciiCase(row.Cells[ProcessListPathColumn], lowerFilter) ||
           ContainsIgnoringAsciiCase(row.Cells[ProcessListUserColumn], lowerFilter) ||
           ContainsIgnoringAsciiCase(row.CommandLine, lowerFilter);
}

}  // namespace korvane
