#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

inline constexpr int TopListFieldCount = 7;
inline constexpr int TopListPathField = 5;  // "FULL IMAGE PATH"

// One data line of the day's top-process file: its running number from 1 and its seven fields
// as they stand in the file.
struct TopListRow {
    int Number = 0;
    std::array<std::string, TopListFieldCount> Fields;
    bool operator==(const TopListRow&) const = default;
};

// A cell longer than this is cut to it and ends in "...": a damaged line (megabytes of one name,
// or of the NUL bytes a crash can leave) is shown readably, while the whole text stays in the file.
inline constexpr std::size_t TopListCellMaxBytes = 1024;

// The seven fields of a line as the CSV reader gives them (quoted fields read back to their text;
// empty when absent), each cut to TopListCellMaxBytes. Field 7 unquoted takes everything after the
// sixth ";", so in a line written before fields were quoted a ";" inside the path pushes the rest
// of the path into the last field.
std::array<std::string, TopListFieldCount> SplitTopListLine(std::string_view line);

// The row's trimmed image path when it is a real file path, not a bracketed description: only
// then can its folder or properties be opened.
std::optional<std::string> TopListFilePath(const TopListRow& row);

// "File: TopList_yyyymmdd.csv", the file panel of the window.
std::string TopListFilePanelText(const std::filesystem::path& file);
// The window caption after a refresh with this many rows.
std::string TopProcCaption(std::size_t rows);

// The rows of the day's top-process file. Each Load gives exactly the rows a full read gives,
// but reads only what was appended since the previous Load of the same file.
class TopListReader {
public:
    // Returns whether the file could be opened; the rows are empty when it could not.
    bool Load(const std::filesystem::path& file);
    const std::vector<TopListRow>& Rows() const { return rows_; }

private:
    void Restart(const std::filesystem::path& file);
    bool StillTheSameFile(std::istream& in, std::uint64_t size) const;

    std::filesystem::path file_;
    // Bytes read for good: the header and every line ended by LF. A last line without its end
    // is shown but read again next time, as the writer may still be adding to it.
    std::uint64_t committedBytes_ = 0;
    // The end of the last line read for good, with its line break, to notice a file that was
    // replaced by another.
    std::string lastCommittedLine_;
    bool lastRowProvisional_ = false;
    std::vector<TopListRow> rows_;
};

}  // namespace korvane
