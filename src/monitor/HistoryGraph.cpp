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

GraphPicture HistoryGraph::Picture() const {
    GraphPicture picture;
    for (std::size_t i = 0; i < bars_.size(); ++i)
        picture[i] = {bars_[i].Top, bars_[i].Height, bars_[i].Pen, bars_[i].Brush};
    return picture;
}

std::vector<BarRun> ChangedBars(const GraphPicture& before, const GraphPicture& after) {
    std::vector<BarRun> runs;
    for (int i = 0; i < HistoryBarCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (before[at] == after[at]) continue;
        if (!runs.empty() && runs.back().Last == i - 1)
            runs.back().Last = i;
        else
            runs.push_back({i, i});
    }
    return runs;
}

}  // namespace korvane
