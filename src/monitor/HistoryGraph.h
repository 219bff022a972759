#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/Colour.h"
#include "common/DateTime.h"
#include "common/PictureFormat.h"

namespace korvane {

inline constexpr int HistoryBarCount = 180;
inline constexpr int GraphBottom = 340;      // y of the bars' bottom edge
inline constexpr int GraphFullHeight = 200;  // pixels of a 100 % load

struct HistoryBar {
    int Top = 140;
    int Height = 0;
    Rgb Pen = colours::Silver;
    Rgb Brush = colours::MedGray;
    std::string Hint;
};

// Left edge of bar i (1..180).
constexpr int HistoryBarLeft(int i) { return 4 * i + 20; }
// Height of a bar for a load 0..100, and the top of a line for a percentage.
int HistoryBarHeight(double loadPercent);
int HistoryLineTop(double percent);

// The hint of a bar: time, load, total CPU and the combined performance text.
std::string HistoryBarHint(DateTime now, int loadPercent, double totalCpuUsage,
                           const std::string& overallPerfText, const NumberSeparators& separators);

// How a bar looks on screen: everything a repaint of it depends on, the hint aside.
struct BarPicture {
    int Top = 0;
    int Height = 0;
    Rgb Pen;
    Rgb Brush;
    bool operator==(const BarPicture&) const = default;
};
using GraphPicture = std::array<BarPicture, HistoryBarCount>;

// The rectangle of the window, in pixels, that holds every pixel of the bars that differs between
// two frames; none when they look the same. While the load moves little, the neighbouring bars
// differ only by a few rows near their tops, so a tick repaints a narrow strip, not whole columns.
struct GraphDamage {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const GraphDamage&) const = default;
};
std::optional<GraphDamage> ChangedArea(const GraphPicture& before, const GraphPicture& after);

// One rectangle of one colour that the bars paint, in pixels of the window.
struct BarFill {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    Rgb Colour;
    bool operator==(const BarFill&) const = default;
};
// The fills, in painting order, that draw the bars within an area of the window. A bar is its
// outline's colour with its body inside (one pixel in from the top and the sides) when the two
// differ. Neighbouring bars that paint the same rows in one colour share a fill: a tick's strip
// across a steady load then costs a few fills rather than one for every bar.
std::vector<BarFill> BarFills(const std::array<HistoryBar, HistoryBarCount>& bars, const GraphDamage& area);

// The 180 newest samples of the memory load, oldest first.
class HistoryGraph {
public:
    // Scrolls one place to the left and puts the new sample last. Without a level colour
    // (the start-up fill) the new bar keeps the colours it had.
    void PushHistoryBar(int loadPercent, std::optional<Rgb> levelColour, std::string hint);
    const std::array<HistoryBar, HistoryBarCount>& Bars() const { return bars_; }
    GraphPicture Picture() const;

private:
    std::array<HistoryBar, HistoryBarCount> bars_{};
};

}  // namespace korvane
