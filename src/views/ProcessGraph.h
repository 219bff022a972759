#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/DateTime.h"
#include "common/PictureFormat.h"
#include "processes/ProcessBars.h"
#include "processes/ProcessFigures.h"

namespace korvane {

class ProcessSelection;

// The bottom line of the bars until the window first lays itself out.
inline constexpr int InitialBarBaseline = 500;
inline constexpr int GraphBarWidth = 10;
// Horizontal distance between the bar pairs of two neighbouring processes.
inline constexpr int GraphSlotPitch = 90;

// The six things drawn for one process, in the order they are drawn: later ones cover earlier ones.
enum class GraphItemKind { MaxBar, CurrentBar, NameLabel, MaxLabel, CurrentLabel, PIDLabel };

// One bar or label of the graph. Bars have a size; a label is as large as its text.
struct GraphItem {
    GraphItemKind Kind = GraphItemKind::MaxBar;
    int Slot = 0;  // slot number in ProcessBars
    int X = 0;
    int Y = 0;  // top
    int Width = 0;
    int Height = 0;
    std::string Text;  // labels only
    std::string Hint;
};

struct ProcessGraphLayout {
    // Copies of the texts, so the picture stays drawable when the table is emptied meanwhile.
    std::vector<GraphItem> Items;
    int ShownCount = 0;
    // The panels keep their widths when nothing is shown.
    std::optional<int> PanelGraphWidth;
    std::optional<int> PanelAlignWidth;
    std::int64_t VisibleCurrentKB = 0;
    std::int64_t VisibleMaxKB = 0;
};

// Places every active slot that the view shows: all of them, or with showAll false only those
// whose name the selection holds.
ProcessGraphLayout LayOutProcessBars(const ProcessBarTable& bars, bool showAll,
                                     const ProcessSelection& selection, int barBaseline);

// The topmost item whose area holds the point, or null. Labels are measured with textWidth and
// textHeight, the size of the graph's font.
const GraphItem* GraphItemAt(const ProcessGraphLayout& layout, int x, int y,
                             const std::function<int(std::string_view)>& textWidth, int textHeight);

// The figures above the graph.
struct GraphFigureTexts {
    std::string LabelHMax;
    std::string LabelHMax2;
    std::string LabelTMax;
    std::string LabelValue;
    std::string LabelVisible;
};
GraphFigureTexts MakeGraphFigureTexts(const ProcessGraphLayout& layout, const ProcessFigures& figures,
                                      const NumberSeparators& separators);
// KB as whole MB with thousands separators + " MB".
std::string GraphMegabytesText(std::int64_t kb, const NumberSeparators& separators);

// The first status panel after a layout: how long it took, or that nothing is shown.
std::string GraphStatusText(int shownCount, DateTime layoutDuration);

}  // namespace korvane
