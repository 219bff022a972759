#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "processes/IconPictureReader.h"

namespace korvane {

// The icon pictures that are not PNG, read with Qt: SVG drawn by the SVG module into a square of
// IconSidePixels, every other format (XPM among them) through Qt's image readers, each picture
// fitted into that square and written as PNG.
class QtIconPictureReader final : public IconPictureReader {
public:
    std::optional<std::string> PngOf(std::string_view picture) override;
};

}  // namespace korvane
