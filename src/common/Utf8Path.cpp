#include "common/Utf8Path.h"

#include <cstdint>

#include "common/PlainText.h"

namespace korvane {
namespace {

std::u8string_view AsUtf8(std::string_view text) {
    return {reinterpret_cast<const char8_t*>(text.data()), text.size()};
}

std::string FromUtf8(const std::u8string& text) { return {text.begin(), text.end()}; }

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The native name with every half of a surrogate pair that has no other half replaced by U+FFFD.
// Only a wide (UTF-16) name can hold one; a narrow name's units never fall in that range.
std::filesystem::path::string_type WithPairedSurrogates(const std::filesystem::path::string_type& name) {
    using Unit = std::filesystem::path::value_type;
    std::filesystem::path::string_type paired;
    paired.reserve(name.size());
    for (std::size_t at = 0; at < name.size(); ++at) {
        const auto unit = static_cast<std::uint32_t>(name[at]);
        if (IsHighSurrogate(unit) && at + 1 < name.size() &&
            IsLowSurrogate(static_cast<std::uint32_t>(name[at + 1]))) {
            paired += name[at];
            paired += name[++at];
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            paired += static_cast<Unit>(0xFFFD);
        } else {
            paired += name[at];
        }
    }
    return paired;
}

}  // namespace

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    try {
        return std::filesystem::path(AsUtf8(utf8));
    } catch (const std::filesystem::filesystem_error&) {
        // Only a conversion to UTF-16 refuses bytes that are not UTF-8.
        const std::string valid = ValidUtf8(utf8);
        return std::filesystem::path(AsUtf8(valid));
    }
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    try {
        return FromUtf8(path.u8string());
    } catch (const std::filesystem::filesystem_error&) {
        return FromUtf8(std::filesystem::path(WithPairedSurrogates(path.native())).u8string());
    }
}

}  // namespace korvane
