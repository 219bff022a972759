#pragma once

#include <QWidget>

#include "views/ProcessGraph.h"

namespace korvane {

// Paints the bars and labels of the per-process graph over its panel, and gives each its hint.
// It fills no background, so the panel's colour and title show behind the bars.
class TProcessBarsView : public QWidget {
    Q_OBJECT

public:
    explicit TProcessBarsView(QWidget* parent = nullptr);

    void SetLayout(ProcessGraphLayout layout);
    const ProcessGraphLayout& Layout() const { return layout_; }
    // The hint at a point of this widget; empty where nothing of the graph is.
    QString HintAt(const QPoint& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    ProcessGraphLayout layout_;
    QFont labelFont_;
};

}  // namespace korvane
