#include "common/TextFile.h"

#include "common/LineText.h"

namespace korvane {

namespace {

std::string JoinCrlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        AppendLineText(text, line);
        text += "\r\n";
    }
    return text;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line cut between its CR and LF counts as ended by CR LF too.
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
    std::string contents;
    if (!ReadFileChunks(path, [&contents](std::string_view chunk) { contents += chunk; }))
        return std::nullopt;
    return contents;
}

std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path) {
    auto contents = ReadFileBytes(path);
    if (!contents) return std::nullopt;
    return SplitLines(*contents);
}

std::size_t CountLines(const std::filesystem::path& path) {
    // Streamed, because a log can be far larger than anything worth holding in memory; a read that
    // fails midway counts the lines read until then.
    std::size_t newlines = 0;
    char last = '\n';
    (void)ReadFileChunks(path, [&](std::string_view chunk) {
        for (const char c : chunk) {
            if (c == '\n') ++newlines;
        }
        last = chunk.back();
    });
    return newlines + (last != '\n' ? 1 : 0);
}

Status WriteLinesCrlf(const std::filesystem::path& path, const std::vector<std::string>& lines,
                      FileAccess access) {
    return WriteFileAtomic(path, JoinCrlf(lines), access);
}

Result<bool> CreateLinesCrlfOnce(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    return CreateFileOnce(path, JoinCrlf(lines));
}

Status AppendLinesCrlf(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    return AppendToFile(path, [&lines](std::optional<char> lastByte) {
        // A file left without its last line break (a crash, another program) would glue the first
        // new line to its last one; a line cut between its CR and LF only lacks the LF.
        std::string text;
        if (!lines.empty() && lastByte == '\r')
            text = "\n";
        else if (!lines.empty() && lastByte && *lastByte != '\n')
            text = "\r\n";
        return text + JoinCrlf(lines);
    });
}

}  // namespace korvane
