#include "processes/PathText.h"

#include "common/AsciiCase.h"

namespace korvane {

bool IsFilePathText(std::string_view text) {
    text = TrimBlanks(text);
    return text.find(":\\") != std::string_view::npos || text.starts_with('/');
}

std::optional<std::string> FilePathOf(std::string_view text) {
    if (!IsFilePathText(text)) return std::nullopt;
    return std::string(TrimBlanks(text));
}

std::string FolderOfPath(std::string_view path) {
    path = TrimBlanks(path);
    const auto separator = path.find_last_of("\\/");
    if (separator == std::string_view::npos) return {};
    // The root keeps its separator, or there would be no folder left to open.
    if (separator == 0 || (separator > 0 && path[separator - 1] == ':')) return std::string(path.substr(0, separator + 1));
    return std::string(path.substr(0, separator));
}

}  // namespace korvane
