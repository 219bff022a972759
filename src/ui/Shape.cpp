#include "ui/Shape.h"

#include <QPainter>

namespace korvane {

TShape::TShape(QWidget* parent) : QWidget(parent) {}

void TShape::setBrushColor(const QColor& colour) {
    if (brush_ == colour) return;
    brush_ = colour;
    update();
}

void TShape::setPenColor(const QColor& colour) {
    if (pen_ == colour) return;
    pen_ = colour;
    update();
}

void TShape::setPenWidth(int width) {
    penWidth_ = width;
    update();
}

void TShape::setHatched(bool hatched) {
    hatched_ = hatched;
    update();
}

void TShape::setRounded(bool rounded) {
    rounded_ = rounded;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area = QRectF(rect()).adjusted(penWidth_ / 2.0, penWidth_ / 2.0, -penWidth_ / 2.0, -penWidth_ / 2.0);
    painter.setPen(penWidth_ > 0 ? QPen(pen_, penWidth_) : QPen(Qt::NoPen));
    painter.setBrush(hatched_ ? QBrush(brush_, Qt::BDiagPattern) : QBrush(brush_));
    if (rounded_) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawRoundedRect(area, 3, 3);
    } else {
        painter.drawRect(area);
    }
}

}  // namespace korvane
