#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <initializer_list>

namespace korvane::assets {

// The outline pen of every icon: round joins keep small shapes from growing spikes.
QPen OutlinePen(qreal widthPixels = 1.0, const QColor& color = QColor(52, 56, 72));

// A round-capped pen for strokes that are the shape itself (arrows, ticks, waves).
QPen StrokePen(const QColor& color, qreal widthPixels);

QFont PictureFont(int pixelSize, bool bold);

QPainterPath PolygonPath(std::initializer_list<QPointF> points);

// One outline around all the parts, so overlaps neither cancel out nor show seams.
QPainterPath UnionOf(std::initializer_list<QPainterPath> parts);

QPainterPath EllipsePath(QPointF center, qreal radiusX, qreal radiusY);

// A gear centred on center: toothCount teeth between rootRadius and outerRadius, turned by angleDegrees.
QPainterPath GearPath(QPointF center, qreal outerRadius, qreal rootRadius, int toothCount,
                      qreal angleDegrees);

// An arc of a circle ending in an arrowhead; angles in degrees, counter-clockwise from three o'clock.
void DrawCircularArrow(QPainter& painter, QPointF center, qreal radius, qreal startDegrees, qreal spanDegrees,
                       const QColor& color, qreal widthPixels, qreal headPixels);

// color moved towards other by share (0 keeps color, 1 gives other).
QColor Mix(const QColor& color, const QColor& other, qreal share);

}  // namespace korvane::assets
