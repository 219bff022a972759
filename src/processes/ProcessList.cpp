#include "processes/ProcessList.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "common/AsciiCase.h"

namespace korvane {
namespace {

bool IsNumericColumn(int column) { return column == 0 || column == 1 || column == 3; }

// A text that is not a whole number counts as 0, so a damaged cell sorts instead of failing.
std::int64_t IntegerOf(std::string_view text) {
    text = TrimBlanks(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

template <class T>
int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Without building lower-cased copies: a sort of thousands of rows calls this often.
int CompareIgnoreAsciiCase(std::string_view a, std::string_view b) {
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
    Tags[column] = -Tags[column];
    if (Tags[column] == 0) Tags[column] = 1;
}

void ProcessList::ApplySort() {
    if (Rows.empty()) return;
    std::stable_sort(Rows.begin(), Rows.end(), [this](const ProcessListRow& a, const ProcessListRow& b) {
        return vListCompare(a, b) < 0;
    });
}

int ProcessList::FindRowByPID(std::string_view pid) const {
    pid = TrimBlanks(pid);
    for (std::size_t row = 0; row < Rows.size(); ++row)
        if (TrimBlanks(Rows[row].Cells[1]) == pid) return static_cast<int>(row);
    return -1;
}

int ProcessList::vListCompare(const ProcessListRow& a, const ProcessListRow& b) const {
    if (SortColumn < 0 || SortColumn >= ProcessListColumnCount) return 0;
    const std::string& first = a.Cells[SortColumn];
    const std::string& second = b.Cells[SortColumn];
    const int order = IsNumericColumn(SortColumn) ? Sign(IntegerOf(first), IntegerOf(second))
                                                  : CompareIgnoreAsciiCase(first, second);
    return order * -Tags[SortColumn];
}

}  // namespace korvane
