/*
 * Keeps the set of hidden process list columns and moves it to and from a small text file. Parsing
 * goes through SetHidden, so the file obeys the same rule as the header menu: no column is hidden
 * if it would leave none in view. Loading also tells the caller whether the file may later be
 * written.
 */
#include "views/ProcessListColumns.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

#include "common/AsciiCase.h"
#include "common/TextFile.h"

namespace korvane {
namespace {

constexpr std::string_view HiddenKey = "Hidden=";

bool IsColumn(int column) { return column >= 0 && column < ProcessListColumnCount; }

}  // namespace

bool ProcessListColumns::CanHide(int column) const {
    if (!IsColumn(column)) return false;
    // A hide is allowed when the column is already hidden or another column stays shown: with two
    // shown, one may go; with one shown, it may not.
    const auto shown = std::count(Hidden.begin(), Hidden.end(), false);
    return Hidden[static_cast<std::size_t>(column)] || shown > 1;
}

void ProcessListColumns::SetHidden(int column, bool hidden) {
    // Out-of-range columns are ignored, for showing as well as hiding.
    if (!IsColumn(column) || (hidden && !CanHide(column))) return;
    Hidden[static_cast<std::size_t>(column)] = hidden;
}

ProcessListColumns ParseProcessListColumns(const std::vector<std::string>& lines) {
    ProcessListColumns columns;
    for (const std::string& line : lines) {
        const std::string_view text = TrimBlanks(line);
        // Blanks are trimmed first, so an indented "Hidden=3" still counts; other lines are passed
        // over.
        if (!text.starts_with(HiddenKey)) continue;
        const std::string_view number = TrimBlanks(text.substr(HiddenKey.size()));
        int column = -1;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), column);
        // The whole number must parse: "Hidden=3x" or "Hidden=" is skipped.
        if (error != std::errc() || end != number.data() + number.size()) continue;
        columns.SetHidden(column, true);
    }
    return columns;
}

std::vector<std::string> ProcessListColumnsLines(const ProcessListColumns& columns) {
    std::vector<std::string> lines;
    for (int column = 0; column < ProcessListColumnCount; ++column)
        if (columns.Hidden[static_cast<std::size_t>(column)])
            lines.push_back(std::string(HiddenKey) + std::to_string(column));
    return lines;
}

ProcessListColumnsRead LoadProcessListColumns(const std::filesystem::path& programFolder) {
    const std::filesystem::path file = programFolder / ProcessListColumnsFileName;
    if (const auto lines = ReadLines(file)) return {ParseProcessListColumns(*lines), true};
    std::error_code error;
    // A failed existence check counts as existing, so a file that can be neither read nor checked
    // is never written over.
    const bool exists = std::filesystem::exists(file, error) || error;
    // A file that is absent gives the defaults with MayWrite true; one that exists but could not
    // be read gives them with MayWrite false.
    return {ProcessListColumns{}, !exists};
}

Status SaveProcessListColumns(const std::filesystem::path& programFolder, const ProcessListColumns& columns) {
    return WriteLinesCrlf(programFolder / ProcessListColumnsFileName, ProcessListColumnsLines(columns));
}

}  // namespace korvane
