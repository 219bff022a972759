#include "ui/Shape.h"

#include <QPaintEvent>
#include <QPainter>

namespace korvane {

TShape::TShape(QWidget* parent) : QWidget(parent) { Changed(); }

void TShape::setBrushColor(const QColor& colour) {
    if (brush_ == colour) return;
    brush_ = colour;
    Changed();
}

void TShape::setPenColor(const QColor& colour) {
    if (pen_ == colour) return;
    pen_ = colour;
    Changed();
}

void TShape::setPenWidth(int width) {
    penWidth_ = width;
    Changed();
}

void TShape::setHatched(bool hatched) {
    hatched_ = hatched;
    Changed();
}

void TShape::setRounded(bool rounded) {
    rounded_ = rounded;
    Changed();
}

bool TShape::IsOpaque() const { return !hatched_ && !rounded_ && brush_.alpha() == 255; }

void TShape::Changed() {
    cache_ = QPixmap();
    // A solid shape covers what lies beneath it, which then need not be painted at all.
    setAttribute(Qt::WA_OpaquePaintEvent, IsOpaque());
    update();
}

void TShape::resizeEvent(QResizeEvent* event) {
    cache_ = QPixmap();
    QWidget::resizeEvent(event);
}

void TShape::Draw(QPainter& painter) const {
    const QRectF area =
        QRectF(rect()).adjusted(penWidth_ / 2.0, penWidth_ / 2.0, -penWidth_ / 2.0, -penWidth_ / 2.0);
    painter.setPen(penWidth_ > 0 ? QPen(pen_, penWidth_) : QPen(Qt::NoPen));
    painter.setBrush(hatched_ ? QBrush(brush_, Qt::BDiagPattern) : QBrush(brush_));
    if (rounded_) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawRoundedRect(area, 3, 3);
    } else {
        painter.drawRect(area);
    }
}

// A hatch is costly to draw and the panel repaints the graph area beneath it twice a second,
// so a hatched shape keeps its drawing as a picture. A solid one is cheaper to fill again
// than to keep.
void TShape::paintEvent(QPaintEvent* event) {
    if (!hatched_) {
        QPainter painter(this);
        Draw(painter);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (cache_.isNull()) {
        cache_ = QPixmap(size() * ratio);
        cache_.setDevicePixelRatio(ratio);
        cache_.fill(Qt::transparent);
        QPainter painter(&cache_);
        Draw(painter);
    }
    // Only the parts asked for: the graph over the shape repaints a few bars at a time, and a
    // whole picture drawn for them would be blended in full, on threads of its own.
    QPainter painter(this);
    for (const QRect& part : event->region())
        painter.drawPixmap(part, cache_,
                           QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
}

}  // namespace korvane
