#include "monitor/HistoryGraphWidget.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "ui/FormColours.h"

namespace korvane {

THistoryGraphWidget::THistoryGraphWidget(QWidget* parent) : QWidget(parent) {
    // Every pixel comes from the picture or the bars: Qt need not paint what lies beneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void THistoryGraphWidget::SetBars(const HistoryGraph& graph) {
    graph_ = &graph;
    drawn_ = graph.Picture();
    update();
}

void THistoryGraphWidget::BarsChanged() {
    if (!graph_) return;
    const GraphPicture now = graph_->Picture();
    const std::optional<GraphDamage> damage = ChangedArea(drawn_, now);
    drawn_ = now;
    // One rectangle: Qt draws into a plain rectangle on this thread, but splits a region of many
    // pieces into spans it hands to a pool of threads.
    if (damage) update(QRect(damage->Left, damage->Top, damage->Width, damage->Height).translated(-pos()));
}

void THistoryGraphWidget::BackdropChanged() {
    backdrop_ = QPixmap();
    update();
}

QRect THistoryGraphWidget::BarArea() const {
    const QRect inWindow(HistoryBarLeft(1), GraphBottom - GraphFullHeight, 4 * HistoryBarCount,
                         GraphFullHeight);
    return inWindow.translated(-pos());
}

std::vector<QWidget*> THistoryGraphWidget::Beneath() const {
    std::vector<QWidget*> beneath;
    if (!parentWidget()) return beneath;
    for (QObject* child : parentWidget()->children()) {
        if (child == this) break;
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && !widget->isHidden() && widget->geometry().intersects(geometry()))
            beneath.push_back(widget);
    }
    return beneath;
}

void THistoryGraphWidget::DrawBackdrop() {
    const qreal ratio = devicePixelRatioF();
    backdrop_ = QPixmap(size() * ratio);
    backdrop_.setDevicePixelRatio(ratio);
    backdrop_.fill(parentWidget() ? parentWidget()->palette().color(QPalette::Window) : Qt::white);
    QPainter painter(&backdrop_);
    for (QWidget* part : Beneath()) {
        const QRect overlap = part->geometry() & geometry();
        // Without a flag: a widget that fills no background of its own is drawn over those below.
        part->render(&painter, overlap.topLeft() - pos(), QRegion(overlap.translated(-part->pos())),
                     QWidget::RenderFlags());
    }
}

void THistoryGraphWidget::resizeEvent(QResizeEvent* event) {
    backdrop_ = QPixmap();
    QWidget::resizeEvent(event);
}

void THistoryGraphWidget::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    if (backdrop_.isNull() || backdrop_.devicePixelRatio() != ratio) DrawBackdrop();
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawPixmap(area, backdrop_, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
    if (!graph_) return;
    const QRect inWindow = area.translated(pos());
    for (const BarFill& fill :
         BarFills(graph_->Bars(), {inWindow.x(), inWindow.y(), inWindow.width(), inWindow.height()}))
        painter.fillRect(QRect(fill.Left, fill.Top, fill.Width, fill.Height).translated(-pos()),
                         ToQColor(fill.Colour));
}

bool THistoryGraphWidget::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    QString hint;
    if (BarArea().contains(help->pos())) {
        const int x = help->pos().x() + pos().x();
        const int i = (x - 20) / 4;  // bar i covers 4i+20 .. 4i+23
        if (graph_ && i >= 1 && i <= HistoryBarCount)
            hint = QString::fromStdString(graph_->Bars()[i - 1].Hint);
    } else {
        // Around the bars, the hint of the topmost widget drawn there, as if it were not covered.
        const QPoint inWindow = help->pos() + pos();
        const std::vector<QWidget*> beneath = Beneath();
        for (auto part = beneath.rbegin(); part != beneath.rend(); ++part) {
            if (!(*part)->geometry().contains(inWindow)) continue;
            hint = (*part)->toolTip();
            break;
        }
    }
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), hint, this);
    return true;
}

}  // namespace korvane
