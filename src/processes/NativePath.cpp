/*
 * Swaps the first "system32" in a path, in any letter case, for "sysnative", or back.
 */
#include "processes/NativePath.h"

#include "common/AsciiCase.h"

namespace korvane {

namespace {

std::string ReplaceFirstIgnoringCase(std::string_view text, std::string_view from, std::string_view to) {
    // ASCII lowering keeps every byte in place, so an index in the lowered copy marks the same
    // text in the original: "C:\Windows\System32\a.exe" becomes "C:\Windows\sysnative\a.exe".
    const std::size_t at = AsciiLower(text).find(from);
    std::string result(text);
    if (at != std::string::npos) result.replace(at, from.size(), to);
    return result;
}

}  // namespace

std::string SpellSysnative(std::string_view path) { return ReplaceFirstIgnoringCase(path, "system32", "sysnative"); }

std::string SpellSystem32(std::string_view path) { return ReplaceFirstIgnoringCase(path, "sysnative", "system32"); }

}  // namespace korvane
