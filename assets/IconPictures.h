/*
 * Declares the painters for the small status icons, the sort marks and the program icon; each one
 * draws onto a painter whose canvas the caller has already prepared. Functions taking a size match
 * the table's draw signature directly, while those taking a colour, flag, letter or angle are
 * wrapped in lambdas that fix that argument once per file.
 */
#pragma once

#include <QColor>
#include <QPainter>
#include <QSize>
#include <QString>

namespace korvane::assets {

// 16x16 status icons unless noted.
void DrawGauge(QPainter& painter, const QSize& size);
void DrawPotion(QPainter& painter, const QColor& liquid);
void DrawFlag(QPainter& painter, const QColor& cloth);
void DrawDelta(QPainter& painter, const QSize& size);
void DrawYinYang(QPainter& painter, const QSize& size);
void DrawCompress(QPainter& painter, const QSize& size);
void DrawBottleneck(QPainter& painter, const QSize& size);
void DrawMultipleMonitors(QPainter& painter, const QSize& size);
void DrawBug(QPainter& painter, bool facingDown);
void DrawUpPlus(QPainter& painter, const QSize& size);
void DrawDownMinus(QPainter& painter, const QSize& size);
void DrawUpDown(QPainter& painter, const QSize& size);
void DrawMail(QPainter& painter, bool red);
void DrawAutorun(QPainter& painter, const QSize& size);
void DrawSound(QPainter& painter, bool muted);
void DrawTrafficLight(QPainter& painter, bool lit);
void DrawWorkstation(QPainter& painter, const QSize& size);
void DrawConsoleNetwork(QPainter& painter, const QSize& size);
void DrawServerClient(QPainter& painter, const QSize& size);
void DrawRefresh(QPainter& painter, const QSize& size);
void DrawUpdate(QPainter& painter, const QSize& size);
void DrawShield(QPainter& painter, const QColor& color, const QString& letter);
// The table calls this once per animation frame with angles 0, -5.625, -11.25 and so on down to
// -39.375, one eighth of a 45-degree step apart.
void DrawActivityGear(QPainter& painter, qreal angleDegrees);
// 9x9 column header marks.
void DrawSortMark(QPainter& painter, bool ascending);
// 32x32 on a transparent canvas.
void DrawProgramIcon(QPainter& painter, const QSize& size);

}  // namespace korvane::assets
