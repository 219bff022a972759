/*
 * Places window rectangles inside a screen area, one axis at a time, through KeptOnSpan.
 */
#include "ui/ScreenRect.h"

namespace korvane {
namespace {

int KeptOnSpan(int start, int size, int areaStart, int areaSize) {
    // The window is pulled back from the far edge first and then pushed to the near edge, so the
    // near edge wins. On a span from 0 to 100, a window 150 wide starting at 20 goes to -50 and
    // then to 0.
    if (start + size > areaStart + areaSize) start = areaStart + areaSize - size;
    return start < areaStart ? areaStart : start;
}

}  // namespace

ScreenRect KeptOnArea(ScreenRect window, const ScreenRect& area) {
    window.Left = KeptOnSpan(window.Left, window.Width, area.Left, area.Width);
    window.Top = KeptOnSpan(window.Top, window.Height, area.Top, area.Height);
    return window;
}

ScreenRect CentredOn(const ScreenRect& owner, int width, int height, const ScreenRect& area) {
    // The offsets use integer division: a window 61 wide on an owner 100 wide starts 19 pixels in.
    const ScreenRect centred{owner.Left + (owner.Width - width) / 2, owner.Top + (owner.Height - height) / 2,
                             width, height};
    return KeptOnArea(centred, area);
}

}  // namespace korvane
