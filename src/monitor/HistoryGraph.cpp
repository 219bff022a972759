#include "monitor/HistoryGraph.h"

#include <algorithm>
#include <utility>

namespace korvane {

int HistoryBarHeight(double loadPercent) {
    return static_cast<int>(RoundHalfEven(GraphFullHeight * loadPercent / 100.0));
}

int HistoryLineTop(double percent) {
    return GraphBottom - static_cast<int>(RoundHalfEven(percent / 100.0 * GraphFullHeight));
}

std::string HistoryBarHint(DateTime now, int loadPercent, double totalCpuUsage,
                           const std::string& overallPerfText, const NumberSeparators& separators) {
    return FormatDateTime("hh:nn:ss", now) + " - Memory Load: " + std::to_string(loadPercent) +
           "% CPU: " + FormatFloat("00", totalCpuUsage, separators) + "% " + "Perf.: " + overallPerfText;
}

void HistoryGraph::PushHistoryBar(int loadPercent, std::optional<Rgb> levelColour, std::string hint) {
    std::move(bars_.begin() + 1, bars_.end(), bars_.begin());
    HistoryBar& newest = bars_.back();
    newest.Hint = std::move(hint);
    newest.Height = HistoryBarHeight(std::clamp(loadPercent, 0, 100));
    newest.Top = GraphBottom - newest.Height;
    if (levelColour) {
        newest.Pen = *levelColour;
        newest.Brush = *levelColour;
    }
}

}  // namespace korvane
