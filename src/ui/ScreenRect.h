#pragma once

namespace korvane {

// A window's or a screen area's rectangle in desktop pixels.
struct ScreenRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The window moved the least that puts it on the area. A window larger than the area is put at the
// area's left or top edge, so that its caption and its first controls can always be reached.
ScreenRect KeptOnArea(ScreenRect window, const ScreenRect& area);

// A window of the given size centred on its owner, then kept on the area.
ScreenRect CentredOn(const ScreenRect& owner, int width, int height, const ScreenRect& area);

}  // namespace korvane
