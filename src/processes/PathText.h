#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// True when a path text of the snapshot is a real file path rather than a bracketed description
// or an error text: a drive path ("C:\...") or an absolute path ("/usr/...").
bool IsFilePathText(std::string_view text);
// The trimmed text when it is a real file path: only then can its folder or properties be opened.
std::optional<std::string> FilePathOf(std::string_view text);
// The folder part of a file path, without the last separator; empty when there is none.
std::string FolderOfPath(std::string_view path);

}  // namespace korvane
