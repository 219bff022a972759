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

namespace {

// The rows [first, last) of a bar's column that differ between its two pictures. A bar is its
// outline's colour with its body inside, one pixel in from the top and the sides; the bottom row
// and the sides stay the outline. So a bar of the same colours whose top moved differs only from
// the higher top down to the row under the lower one.
std::pair<int, int> ChangedRows(const BarPicture& before, const BarPicture& after) {
    const bool bothDrawn = before.Height > 0 && after.Height > 0;
    const int highest =
        bothDrawn ? std::min(before.Top, after.Top) : (before.Height > 0 ? before.Top : after.Top);
    if (bothDrawn && before.Pen == after.Pen && before.Brush == after.Brush && before.Height > 2 &&
        after.Height > 2)
        return {highest, std::max(before.Top, after.Top) + 1};
    return {highest, GraphBottom};
}

// Part of a rectangle inside another, empty (no width or no height) when they do not meet.
GraphDamage Overlap(const GraphDamage& a, const GraphDamage& b) {
    const int left = std::max(a.Left, b.Left);
    const int top = std::max(a.Top, b.Top);
    const int right = std::min(a.Left + a.Width, b.Left + b.Width);
    const int bottom = std::min(a.Top + a.Height, b.Top + b.Height);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// Adds a fill, or widens the last one when this one continues it to the right in its rows and colour.
void AddFill(std::vector<BarFill>& fills, const GraphDamage& part, Rgb colour) {
    if (part.Width <= 0 || part.Height <= 0) return;
    if (!fills.empty()) {
        BarFill& last = fills.back();
        if (last.Colour == colour && last.Top == part.Top && last.Height == part.Height &&
            last.Left + last.Width == part.Left) {
            last.Width += part.Width;
            return;
        }
    }
    fills.push_back({part.Left, part.Top, part.Width, part.Height, colour});
}

}  // namespace

std::vector<BarFill> BarFills(const std::array<HistoryBar, HistoryBarCount>& bars, const GraphDamage& area) {
    std::vector<BarFill> fills;
    // Bar i (0-based) covers the columns 4i+24 .. 4i+27: only those under the area are looked at.
    const int first = std::max((area.Left - HistoryBarLeft(1)) / 4, 0);
    const int last = std::min((area.Left + area.Width - 1 - HistoryBarLeft(1)) / 4, HistoryBarCount - 1);
    for (int i = first; i <= last; ++i) {
        const HistoryBar& bar = bars[static_cast<std::size_t>(i)];
        if (bar.Height <= 0) continue;
        const GraphDamage whole{HistoryBarLeft(i + 1), bar.Top, 4, bar.Height};
        AddFill(fills, Overlap(whole, area), bar.Pen);
        if (bar.Height > 2 && bar.Brush != bar.Pen)
            AddFill(fills, Overlap({whole.Left + 1, whole.Top + 1, 2, whole.Height - 2}, area), bar.Brush);
    }
    return fills;
}

std::optional<GraphDamage> ChangedArea(const GraphPicture& before, const GraphPicture& after) {
    int first = -1;
    int last = -1;
    int top = GraphBottom;
    int bottom = GraphBottom - GraphFullHeight;
    for (int i = 0; i < HistoryBarCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (before[at] == after[at] || (before[at].Height <= 0 && after[at].Height <= 0)) continue;
        const auto [rowsFrom, rowsTo] = ChangedRows(before[at], after[at]);
        if (first < 0) first = i;
        last = i;
        top = std::min(top, rowsFrom);
        bottom = std::max(bottom, rowsTo);
    }
    if (first < 0) return std::nullopt;
    const int left = HistoryBarLeft(first + 1);
    return GraphDamage{left, top, HistoryBarLeft(last + 1) + 4 - left, bottom - top};
}

}  // namespace korvane
