#pragma once

#include <QWidget>

#include "monitor/HistoryGraph.h"

namespace korvane {

// Draws the 180 bars of the memory history over the graph frame, each with its sample's hint.
// It sits at the bars' area (24,140, 720 x 200 of the main window) and paints no background.
class THistoryGraphWidget : public QWidget {
    Q_OBJECT

public:
    explicit THistoryGraphWidget(QWidget* parent = nullptr);
    void SetBars(const HistoryGraph& graph);
    // The graph took a sample: only the bars that look different from the last drawing are
    // repainted, so an idle graph costs little more than its newest bar.
    void BarsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    const HistoryGraph* graph_ = nullptr;
    GraphPicture drawn_{};
};

}  // namespace korvane
