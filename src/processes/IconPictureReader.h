#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The side of the square an icon picture that is not PNG is drawn into.
inline constexpr int IconSidePixels = 64;

// Reads the icon pictures the logic cannot decode itself (SVG, XPM) and gives them as PNG. The
// windows implement it with the toolkit's image readers, so the logic stays free of the toolkit.
class IconPictureReader {
public:
    virtual ~IconPictureReader() = default;
    // The picture as a PNG picture of at most IconSidePixels on each side; nothing when it cannot
    // be read.
    virtual std::optional<std::string> PngOf(std::string_view picture) = 0;
};

}  // namespace korvane
