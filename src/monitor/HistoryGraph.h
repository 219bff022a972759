#pragma once

#include <array>
#include <optional>
#include <string>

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

// The 180 newest samples of the memory load, oldest first.
class HistoryGraph {
public:
    // Scrolls one place to the left and puts the new sample last. Without a level colour
    // (the start-up fill) the new bar keeps the colours it had.
    void PushHistoryBar(int loadPercent, std::optional<Rgb> levelColour, std::string hint);
    const std::array<HistoryBar, HistoryBarCount>& Bars() const { return bars_; }

private:
    std::array<HistoryBar, HistoryBarCount> bars_{};
};

}  // namespace korvane
