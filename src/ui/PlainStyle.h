#pragma once

#include <optional>
#include <string_view>

#include "common/Colour.h"

namespace korvane {

// What a widget's own style sheet says when it only sets the widget's font size and weight and its
// colours: a font and a palette give the same look without a sheet.
struct PlainStyle {
    std::optional<int> PixelSize{};
    bool Bold = false;
    std::optional<Rgb> Text{};
    std::optional<Rgb> Background{};
    friend bool operator==(const PlainStyle&, const PlainStyle&) = default;
};

// The plain style of a sheet of declarations without selectors ("font-size: 11px; color: rgb(0,
// 0, 128);"), read from font-size in pixels, font-weight: bold, color and background-color as
// rgb(r, g, b) or #rrggbb. None for any other sheet, whose look only the sheet gives: selectors,
// other properties or units, a declaration given twice, anything malformed, or an empty sheet.
std::optional<PlainStyle> ParsePlainStyle(std::string_view sheet);

}  // namespace korvane
