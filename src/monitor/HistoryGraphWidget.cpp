#include "monitor/HistoryGraphWidget.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "ui/FormColours.h"

namespace korvane {

THistoryGraphWidget::THistoryGraphWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
}

void THistoryGraphWidget::SetBars(const HistoryGraph& graph) {
    graph_ = &graph;
    drawn_ = graph.Picture();
    update();
}

void THistoryGraphWidget::BarsChanged() {
    if (!graph_) return;
    const GraphPicture now = graph_->Picture();
    const int left = pos().x();
    for (const BarRun& run : ChangedBars(drawn_, now))
        update(HistoryBarLeft(run.First + 1) - left, 0, 4 * (run.Last - run.First + 1), height());
    drawn_ = now;
}

void THistoryGraphWidget::paintEvent(QPaintEvent* event) {
    if (!graph_) return;
    QPainter painter(this);
    const QPoint origin = pos();
    const auto& bars = graph_->Bars();
    for (int i = 0; i < HistoryBarCount; ++i) {
        const HistoryBar& bar = bars[i];
        if (bar.Height <= 0) continue;
        // The outline and the body as two fills: far cheaper than a pen for 180 small bars.
        const QRect r(HistoryBarLeft(i + 1) - origin.x(), bar.Top - origin.y(), 4, bar.Height);
        if (!event->rect().intersects(r)) continue;
        painter.fillRect(r, ToQColor(bar.Pen));
        if (r.height() > 2 && bar.Brush != bar.Pen)
            painter.fillRect(r.adjusted(1, 1, -1, -1), ToQColor(bar.Brush));
    }
}

bool THistoryGraphWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && graph_) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int x = help->pos().x() + pos().x();
        const int i = (x - 20) / 4;  // bar i covers 4i+20 .. 4i+23
        if (i >= 1 && i <= HistoryBarCount && !graph_->Bars()[i - 1].Hint.empty()) {
            QToolTip::showText(help->globalPos(), QString::fromStdString(graph_->Bars()[i - 1].Hint), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

}  // namespace korvane
