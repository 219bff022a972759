#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "platform/FileIo.h"

namespace korvane {

// The whole file as bytes; empty when the file cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// Lines of a text file, accepting CR LF, LF or a last line without an end.
// Empty when the file cannot be read.
std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path);
std::vector<std::string> SplitLines(std::string_view text);

// Number of lines of a file; 0 when it cannot be opened.
std::size_t CountLines(const std::filesystem::path& path);

// The line writers below put each line through LineText: a line never holds a line break or
// another control character, whatever outside text went into it, and the file is valid UTF-8.

// Every line ended by CR LF, the last one included, written with WriteFileAtomic (platform/FileIo.h).
Status WriteLinesCrlf(const std::filesystem::path& path, const std::vector<std::string>& lines,
                      FileAccess access = FileAccess::Default);
// Appends each line with CR LF, creating the file when it is missing. A file whose last line has no
// end gets one first; an append that fails midway is cut back, so the file ends as it was.
Status AppendLinesCrlf(const std::filesystem::path& path, const std::vector<std::string>& lines);
// Creates the file holding these lines, CR LF ended, unless it exists. It appears whole in one step,
// so of several writers (two instances in one folder) exactly one creates it and no one appends
// before its first lines. True when this call created it, false when the file was there already.
Result<bool> CreateLinesCrlfOnce(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace korvane
