/*
 * Keeps the selected image names in a vector sorted by ListOrderLess, so lookup and insertion use
 * binary search. The names are read from and written to a text file with one name a line. Add and
 * RemoveAt return the index the list box should select next. RunningProcessNames builds the
 * offered names from the process bar table in the same order.
 */
#include "views/ProcessSelection.h"

#include <algorithm>

#include "common/AsciiCase.h"
#include "common/TextFile.h"

namespace korvane {

std::filesystem::path SelectionFilePath(const std::filesystem::path& programFolder) {
    return programFolder / "selected.ini";
}

std::string SelectionSaveErrorText(const std::string& error) {
    return "The selection could not be saved to selected.ini: " + error;
}

namespace {

// Only A to Z are folded; bytes from 128 up stay as they are, so non-ASCII letters compare by byte
// value.
unsigned char LowerAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

}  // namespace

// Example: "abc" sorts before "ABD" because c < d when case is ignored. "ab" sorts before "ABC"
// because it is shorter. "ABC" sorts before "abc" through the final byte compare.
bool ListOrderLess(std::string_view a, std::string_view b) {
    // Compared in place: a sort of a long list makes millions of comparisons.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char lowerA = LowerAscii(a[i]);
        const unsigned char lowerB = LowerAscii(b[i]);
        if (lowerA != lowerB) return lowerA < lowerB;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // The same letters in another case fall back to byte order, so only identical names count as
    // equal. Names that differ only in case can both be kept.
    return a < b;
}

bool ProcessSelection::IsSelectedProcess(std::string_view name) const {
    // Needs items_ sorted by ListOrderLess, which Add and LoadFrom keep.
    return std::binary_search(items_.begin(), items_.end(), name,
                              [](std::string_view a, std::string_view b) { return ListOrderLess(a, b); });
}

int ProcessSelection::Add(std::string_view name) {
    const auto at =
        std::lower_bound(items_.begin(), items_.end(), name,
                         [](std::string_view a, std::string_view b) { return ListOrderLess(a, b); });
    const auto index = at - items_.begin();
    // Because only identical text is equivalent, an exact compare at the lower bound tells whether
    // name is already there. Either way, index is where the name now stands.
    if (at == items_.end() || *at != name) items_.insert(at, std::string(name));
    return static_cast<int>(index);
}

int ProcessSelection::RemoveAt(int index) {
    if (index >= 0 && index < static_cast<int>(items_.size())) items_.erase(items_.begin() + index);
    if (items_.empty()) return -1;
    // Example: removing index 2 of three items leaves two, so 0 is returned. An invalid index
    // removes nothing and also gives 0 unless the list is empty.
    return index >= 0 && index < static_cast<int>(items_.size()) ? index : 0;
}

void ProcessSelection::LoadFrom(const std::filesystem::path& file) {
    std::error_code error;
    // A missing file, or one whose existence cannot be checked, leaves the current items
    // untouched.
    if (!std::filesystem::exists(file, error)) return;
    items_.clear();
    const auto lines = ReadLines(file);
    if (!lines) return;
    // A NUL byte means this is not the text file we write; none of it is trusted.
    for (const std::string& line : *lines) {
        if (line.find('\0') != std::string::npos) {
            items_.clear();
            return;
        }
        if (!line.empty()) items_.push_back(line);
    }
    // Sorted once: an insert per line costs seconds for a file of a hundred thousand names.
    std::sort(items_.begin(), items_.end(), ListOrderLess);
    // After sorting, identical names lie next to each other, so unique leaves each name once.
    items_.erase(std::unique(items_.begin(), items_.end()), items_.end());
}

Status ProcessSelection::SaveTo(const std::filesystem::path& file) const {
    return WriteLinesCrlf(file, items_);
}

std::vector<std::string> RunningProcessNames(const ProcessBarTable& bars) {
    std::vector<std::string> names;
    for (const TProcessBar& bar : bars.UsedSlots()) {
        // Only active slots count, and only when their name is not blank after trimming. An image
        // that runs twice appears once after the sort and unique.
        const std::string_view name = TrimBlanks(TextOf(bar.Name));
        if (bar.Active && !name.empty()) names.emplace_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return ListOrderLess(a, b); });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace korvane
