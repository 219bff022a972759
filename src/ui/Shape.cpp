/*
 * Paints a rectangle widget from five settings. Every setter goes through Changed, which
 * recomputes whether the widget is opaque and asks for a repaint.
 */
#include "ui/Shape.h"

#include <QPaintEvent>
#include <QPainter>

namespace korvane {

TShape::TShape(QWidget* parent) : QWidget(parent) { Changed(); }

void TShape::setBrushColor(const QColor& colour) {
    // Setting an equal colour returns early without a repaint; the width and flag setters always
    // repaint.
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

// The widget is opaque only with a solid fill of full alpha and square corners, since a hatch or
// rounded corners leave what lies beneath showing.
bool TShape::IsOpaque() const { return !hatched_ && !rounded_ && brush_.alpha() == 255; }

void TShape::Changed() {
    // A solid shape covers what lies beneath it, which then need not be painted at all.
    setAttribute(Qt::WA_OpaquePaintEvent, IsOpaque());
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The rectangle is inset by half the pen width, so the pen, centred on the edge, stays inside
    // the widget. For example, a 2-pixel pen on a 40x20 widget draws from (1,1) to (39,19).
    const QRectF area =
        QRectF(rect()).adjusted(penWidth_ / 2.0, penWidth_ / 2.0, -penWidth_ / 2.0, -penWidth_ / 2.0);
    // A width of 0 gives no outline at all, rather than Qt's one-pixel cosmetic pen.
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
