/*
 * Turns the bar table into a flat list of placed bars and labels, finds the item under a point,
 * and formats the figures and status text shown with the graph. LayOutProcessBars reads the table
 * once; GraphItemAt, MakeGraphFigureTexts and the view then work only on the layout it returns.
 */
#include "views/ProcessGraph.h"

#include <algorithm>
#include <utility>

#include "views/ProcessSelection.h"

namespace korvane {

ProcessGraphLayout LayOutProcessBars(const ProcessBarTable& bars, bool showAll,
                                     const ProcessSelection& selection, int barBaseline) {
    ProcessGraphLayout layout;
    int slot = 0;
    for (const TProcessBar& bar : bars.UsedSlots()) {
        ++slot;
        // Skipped slots are still counted in slot, so Slot keeps the table's numbering while shown
        // processes are packed without gaps.
        if (!bar.Active || !(showAll || selection.IsSelectedProcess(TextOf(bar.Name)))) continue;
        const int n = layout.ShownCount;
        // The third shown process (n = 2) sits at x = 2 * 90 + 10 = 190, whatever slots were
        // skipped before it.
        const int x = n * GraphSlotPitch + 10;
        // Bars grow upward from the baseline: with baseline 500 and MaxHeight 120 the max bar's
        // top is 380.
        const int maxTop = barBaseline - bar.MaxHeight;
        const int currentTop = barBaseline - bar.CurrentHeight;
        auto add = [&](GraphItemKind kind, int left, int top, int width, int height, std::string text,
                       std::string hint) {
            layout.Items.push_back({kind, slot, left, top, width, height, std::move(text), std::move(hint)});
        };
        const std::string pathHint(TextOf(bar.PathHint));
        add(GraphItemKind::MaxBar, x, maxTop, GraphBarWidth, bar.MaxHeight, {}, pathHint);
        add(GraphItemKind::CurrentBar, x, currentTop, GraphBarWidth, bar.CurrentHeight, {}, pathHint);
        // The name and max labels sit 30 and 18 pixels above the max bar's top, the current label
        // just right of the 10-wide bar near its top, and the PID label at the baseline below the
        // bars.
        add(GraphItemKind::NameLabel, x, maxTop - 30, 0, 0, DisplayName(TextOf(bar.Name)), BarNameHint(bar));
        add(GraphItemKind::MaxLabel, x, maxTop - 18, 0, 0, BarKBLabel(bar.MaxKB),
            "Maximum Memory Working set");
        add(GraphItemKind::CurrentLabel, x + 13, currentTop - 2, 0, 0, BarKBLabel(bar.CurrentKB),
            "Actual Memory Working set");
        add(GraphItemKind::PIDLabel, x - 3, barBaseline, 0, 0, BarPIDLabel(bar.PID), "Process Identifier");
        // Each shown process overwrites both widths, so they end with the last one and stay empty
        // when nothing is shown; with three shown, PanelGraphWidth is 270 and PanelAlignWidth is 2
        // * 90 + 98 = 278.
        layout.PanelGraphWidth = (n + 1) * GraphSlotPitch;
        layout.PanelAlignWidth = n * GraphSlotPitch + 98;
        layout.VisibleCurrentKB += bar.CurrentKB;
        layout.VisibleMaxKB += bar.MaxKB;
        ++layout.ShownCount;
    }
    return layout;
}

const GraphItem* GraphItemAt(const ProcessGraphLayout& layout, int x, int y,
                             const std::function<int(std::string_view)>& textWidth, int textHeight) {
    // Searched from the end, so where items overlap the one painted last, which lies on top, is
    // found.
    for (auto it = layout.Items.rbegin(); it != layout.Items.rend(); ++it) {
        const bool isBar = it->Kind == GraphItemKind::MaxBar || it->Kind == GraphItemKind::CurrentBar;
        const int width = isBar ? it->Width : textWidth(it->Text);
        const int height = isBar ? it->Height : textHeight;
        if (x >= it->X && x < it->X + width && y >= it->Y && y < it->Y + height) return &*it;
    }
    return nullptr;
}

std::string GraphMegabytesText(std::int64_t kb, const NumberSeparators& separators) {
    // KB are divided by 1024 before formatting: 1536 KB passes 1.5 to FormatFloat.
    return FormatFloat(",0", static_cast<double>(kb) / 1024.0, separators) + " MB";
}

GraphFigureTexts MakeGraphFigureTexts(const ProcessGraphLayout& layout, const ProcessFigures& figures,
                                      const NumberSeparators& separators) {
    return {
        .LabelHMax = GraphMegabytesText(figures.MaxSumKB, separators),
        .LabelHMax2 = GraphMegabytesText(layout.VisibleMaxKB, separators),
        .LabelTMax = GraphMegabytesText(figures.TheoreticalMaxKB, separators),
        .LabelValue = GraphMegabytesText(layout.VisibleCurrentKB, separators),
        .LabelVisible = std::to_string(layout.ShownCount),
    };
}

std::string GraphStatusText(int shownCount, DateTime layoutDuration) {
    // With nothing shown the duration is not used at all.
    if (shownCount == 0) return " No data to display ...";
    // A clock set back during the layout must not give a time before 1899-12-30.
    return " Updating Done: " + FormatDateTime("ss:zzz", std::max(layoutDuration, 0.0)) + " [sec:msec]";
}

}  // namespace korvane
