/*
 * Supplies the helpers shared by the asset painters: round-jointed pens, a text font, closed
 * polygon and ellipse paths, a path union, a tapered gear outline, an arc ending in a filled
 * arrowhead, and a channel-wise colour blend. OnCircle turns counter-clockwise degrees into screen
 * points for both the gear and the arrowhead.
 */
#include "Drawing.h"

#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace korvane::assets {

namespace {

// Example: centre (8, 8), radius 5 and 90° give (8, 3), straight above the centre.
QPointF OnCircle(QPointF center, qreal radius, qreal degrees) {
    const qreal radians = degrees * std::numbers::pi / 180.0;
    // Screen y grows downwards, so counter-clockwise angles subtract from y.
    return {center.x() + radius * std::cos(radians), center.y() - radius * std::sin(radians)};
}

}  // namespace

QPen OutlinePen(qreal widthPixels, const QColor& color) {
    QPen pen(color, widthPixels);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QPen StrokePen(const QColor& color, qreal widthPixels) { return OutlinePen(widthPixels, color); }

QFont PictureFont(int pixelSize, bool bold) {
    // Pixel size fixes the glyph height in drawing units, independent of screen resolution.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QPainterPath PolygonPath(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // Closing makes the stroke join the last point back to the first.
    path.closeSubpath();
    return path;
}

QPainterPath UnionOf(std::initializer_list<QPainterPath> parts) {
    QPainterPath merged;
    for (const QPainterPath& part : parts) {
        // Starting from an empty path, parts are merged one by one; an empty list yields an empty
        // path.
        merged = merged.united(part);
    }
    return merged;
}

QPainterPath EllipsePath(QPointF center, qreal radiusX, qreal radiusY) {
    QPainterPath path;
    path.addEllipse(center, radiusX, radiusY);
    return path;
}

QPainterPath GearPath(QPointF center, qreal outerRadius, qreal rootRadius, int toothCount,
                      qreal angleDegrees) {
    // With 8 teeth the pitch is 45°. Each tooth has root corners at ±14.4° and tip corners at
    // ±8.1° from its middle. Neighbouring root corners are joined by straight chords across the
    // remaining 16.2°.
    const qreal pitch = 360.0 / toothCount;
    QPolygonF outline;
    for (int tooth = 0; tooth < toothCount; ++tooth) {
        const qreal middle = angleDegrees + tooth * pitch;
        // Teeth taper: wide at the root, narrower at the tip.
        outline << OnCircle(center, rootRadius, middle - pitch * 0.32)
                << OnCircle(center, outerRadius, middle - pitch * 0.18)
                << OnCircle(center, outerRadius, middle + pitch * 0.18)
                << OnCircle(center, rootRadius, middle + pitch * 0.32);
    }
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

void DrawCircularArrow(QPainter& painter, QPointF center, qreal radius, qreal startDegrees, qreal spanDegrees,
                       const QColor& color, qreal widthPixels, qreal headPixels) {
    painter.save();
    QPen pen = StrokePen(color, widthPixels);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    // The arc stops short of the end so the flat cap hides under the arrowhead.
    const qreal headDegrees = headPixels / radius * 180.0 / std::numbers::pi * 0.5;
    const qreal direction = spanDegrees < 0 ? -1.0 : 1.0;
    // drawArc counts in sixteenths of a degree. The span is shortened by headDegrees in its own
    // direction, so 280° from 100° is drawn as about 261.3°.
    painter.drawArc(box, qRound(startDegrees * 16), qRound((spanDegrees - direction * headDegrees) * 16));

    const qreal endDegrees = startDegrees + spanDegrees - direction * headDegrees;
    const QPointF end = OnCircle(center, radius, endDegrees);
    const qreal radians = endDegrees * std::numbers::pi / 180.0;
    // The derivative of OnCircle's point with respect to angle, negated for clockwise spans, so
    // the tip points onward along the arc.
    const QPointF tangent(-std::sin(radians) * direction, -std::cos(radians) * direction);
    const QPointF outward(std::cos(radians), -std::sin(radians));
    const qreal halfWidth = headPixels * 0.75;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The triangle's base, 1.5·headPixels wide, lies across the arc end, and its tip sits
    // headPixels further along the tangent.
    painter.drawPath(
        PolygonPath({end + tangent * headPixels, end + outward * halfWidth, end - outward * halfWidth}));
    painter.restore();
}

QColor Mix(const QColor& color, const QColor& other, qreal share) {
    const auto blend = [share](int a, int b) { return qRound(a + (b - a) * share); };
    // Only red, green and blue are blended, so the result has default alpha. Example: a channel of
    // 240 moved towards 70 by 0.7 becomes 240 + (70 − 240)·0.7 = 121.
    return QColor(blend(color.red(), other.red()), blend(color.green(), other.green()),
                  blend(color.blue(), other.blue()));
}

}  // namespace korvane::assets
