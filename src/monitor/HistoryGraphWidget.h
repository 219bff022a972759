#pragma once

#include <QPixmap>
#include <QWidget>
#include <vector>

#include "monitor/HistoryGraph.h"

namespace korvane {

// The memory history across the main window's graph band: the 180 bars, each with its sample's
// hint, over a picture of everything beneath it in the window (the canvas, the graph's frame, its
// hatched bands, the background picture, the fixed labels). That picture is drawn once, and the
// widget is opaque, so a tick that changes a few bars repaints nothing beneath it.
class THistoryGraphWidget : public QWidget {
    Q_OBJECT

public:
    explicit THistoryGraphWidget(QWidget* parent = nullptr);
    void SetBars(const HistoryGraph& graph);
    // The graph took a sample: only the pixels of the bars that look different from the last
    // drawing are repainted, so an idle graph costs little more than its newest bar.
    void BarsChanged();
    // A widget beneath changed its look (the background picture was shown, changed or hidden).
    void BackdropChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The shown widgets of the window beneath this one that reach into it, bottom first.
    std::vector<QWidget*> Beneath() const;
    void DrawBackdrop();
    // Where the bars stand, in this widget's coordinates.
    QRect BarArea() const;

    const HistoryGraph* graph_ = nullptr;
    GraphPicture drawn_{};
    QPixmap backdrop_;
};

}  // namespace korvane
