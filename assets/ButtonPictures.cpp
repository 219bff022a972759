/*
 * Paints the menu's button glyphs in a fixed 24-unit space. It builds them from palette colours,
 * the shared pens and paths of Drawing.h, and two local helpers for a folded page and a bulleted
 * list. Each function sets its own pen and brush and leaves them changed afterwards; only
 * DrawImageButton saves and restores, and only around its clip. Later shapes paint over earlier
 * ones, so the order of calls inside a function decides what covers what.
 */
#include "ButtonPictures.h"

#include <QPainterPath>

#include "Drawing.h"
#include "Palette.h"

namespace korvane::assets {

namespace {

using namespace palette;

// Outline width shared by the outlined bodies (page, table, frame, gear, chip), so their edges
// match.
constexpr qreal kLine = 1.4;

// A sheet of paper with a folded top-right corner.
void DrawPage(QPainter& painter, const QRectF& sheet) {
    // The page polygon cuts fold units off both edges at the top-right corner. The grey triangle
    // is then painted just inside that cut, between the cut edge and the point (right − fold, top
    // + fold), as the turned-over flap.
    const qreal fold = 5.0;
    painter.setPen(OutlinePen(kLine));
    painter.setBrush(kPaper);
    painter.drawPath(PolygonPath({sheet.topLeft(),
                                  {sheet.right() - fold, sheet.top()},
                                  {sheet.right(), sheet.top() + fold},
                                  sheet.bottomRight(),
                                  sheet.bottomLeft()}));
    painter.setBrush(kLightGrey);
    painter.drawPath(PolygonPath({{sheet.right() - fold, sheet.top()},
                                  {sheet.right() - fold, sheet.top() + fold},
                                  {sheet.right(), sheet.top() + fold}}));
}

void DrawListRows(QPainter& painter, qreal firstY) {
    for (qreal y = firstY; y < 22; y += 5) {
        // Pen and brush are reset every pass, because the previous row's line pen would otherwise
        // outline the next square.
        painter.setPen(Qt::NoPen);
        painter.setBrush(kNavy);
        painter.drawRect(QRectF(2.5, y - 1.2, 2.6, 2.6));
        painter.setPen(StrokePen(kNavy, 1.8));
        painter.drawLine(QPointF(8.0, y), QPointF(21.0, y));
    }
}

}  // namespace

// The module body spans x 1.5–20.5. The badge circle (radius 6.5, centre 16.5, 16.5) is painted
// after it and covers its lower-right corner. start selects a green badge with a triangle;
// otherwise the badge is red with a square.
void DrawTestButton(QPainter& painter, bool start) {
    // A memory module with a start or stop badge.
    painter.setPen(OutlinePen(kLine));
    painter.setBrush(kGreen);
    painter.drawRect(QRectF(1.5, 3.5, 19, 9));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    for (int chip = 0; chip < 3; ++chip) {
        painter.drawRect(QRectF(3.5 + chip * 5.5, 5.5, 3.5, 3.5));
    }
    painter.setBrush(kYellow);
    for (int pin = 0; pin < 8; ++pin) {
        // Eight contacts 2.2 apart: the first starts at 2.6 and the last ends at 2.6 + 7·2.2 + 1.2
        // = 19.2, inside the body's right edge at 20.5.
        painter.drawRect(QRectF(2.6 + pin * 2.2, 10.6, 1.2, 1.6));
    }

    const QColor badge = start ? kDarkGreen : kRed;
    // The rim is the chosen badge colour darkened by darker(150), so it follows whichever badge
    // start picked.
    painter.setPen(OutlinePen(1.2, badge.darker(150)));
    painter.setBrush(badge);
    painter.drawEllipse(QPointF(16.5, 16.5), 6.5, 6.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPaper);
    if (start) {
        painter.drawPath(PolygonPath({{14.4, 13.0}, {20.2, 16.5}, {14.4, 20.0}}));
    } else {
        painter.drawRect(QRectF(13.8, 13.8, 5.4, 5.4));
    }
}

// A green bar across the top, with an up triangle and a line, marks the first row. The list below
// starts at 11.5 so its three rows clear the bar, which ends at y 7.5.
void DrawTopProcessListButton(QPainter& painter, const QSize&) {
    painter.setPen(OutlinePen(1.0, kDarkGreen.darker(140)));
    painter.setBrush(kGreen);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 21, 6), 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPaper);
    painter.drawPath(PolygonPath({{5.0, 2.8}, {7.6, 6.2}, {2.4, 6.2}}));
    painter.setPen(StrokePen(kPaper, 1.8));
    painter.drawLine(QPointF(10.0, 4.5), QPointF(20.0, 4.5));
    DrawListRows(painter, 11.5);
}

void DrawProcessListButton(QPainter& painter, const QSize&) { DrawListRows(painter, 4.0); }

void DrawProcessGraphButton(QPainter& painter, const QSize&) {
    // The fill runs from the bottom-left corner up through the same six points as the curve and
    // back along y 20.5. This places the pale area exactly under the line stroked afterwards.
    QPainterPath area;
    area.moveTo(3.5, 20.5);
    const QPointF points[] = {{3.5, 15}, {7, 11}, {10, 14}, {14, 6}, {17, 10}, {21, 4}};
    for (const QPointF& point : points) {
        area.lineTo(point);
    }
    area.lineTo(21, 20.5);
    area.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPaleGreen);
    painter.drawPath(area);
    painter.setPen(StrokePen(kDarkGreen, 1.8));
    painter.setBrush(Qt::NoBrush);
    // The count 6 must equal the length of points. The axes are drawn last so they stay on top of
    // fill and line.
    painter.drawPolyline(points, 6);
    painter.setPen(StrokePen(kInk, 1.6));
    painter.drawPolyline(QPolygonF({{2.0, 1.5}, {2.0, 22.0}, {22.5, 22.0}}));
}

void DrawDetectedButton(QPainter& painter, const QSize&) {
    // The handle is drawn first so the lens painted after it hides the handle's inner end.
    painter.setPen(StrokePen(kInk, 3.2));
    painter.drawLine(QPointF(15.0, 15.0), QPointF(21.5, 21.5));
    painter.setPen(OutlinePen(1.8));
    painter.setBrush(kPaper);
    painter.drawEllipse(QPointF(9.5, 9.5), 7.5, 7.5);
    painter.setPen(StrokePen(kDarkGreen, 2.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({{5.8, 9.8}, {8.6, 12.6}, {13.4, 6.6}}));
}

void DrawPauseButton(QPainter& painter, const QSize&) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNavy);
    painter.drawRoundedRect(QRectF(5.5, 4, 4.5, 16), 1.2, 1.2);
    painter.drawRoundedRect(QRectF(14, 4, 4.5, 16), 1.2, 1.2);
}

void DrawPlayButton(QPainter& painter, const QSize&) {
    painter.setPen(OutlinePen(1.4, kDarkGreen.darker(140)));
    painter.setBrush(kGreen);
    painter.drawPath(PolygonPath({{6.0, 3.5}, {20.0, 12.0}, {6.0, 20.5}}));
}

void DrawLogButton(QPainter& painter, const QSize&) {
    DrawPage(painter, QRectF(3.5, 1.5, 17, 21));
    painter.setPen(StrokePen(kNavy, 1.3));
    for (int line = 0; line < 4; ++line) {
        const qreal y = 9.0 + line * 3.4;
        painter.drawLine(QPointF(6.5, y), QPointF(line % 2 == 0 ? 17.5 : 14.5, y));
    }
}

void DrawCsvButton(QPainter& painter, const QSize&) {
    const QRectF table(1.5, 3.5, 21, 17);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPaper);
    painter.drawRect(table);
    painter.setBrush(kGreen);
    // The header band is 4.5 high and ends at y 8.0, where the first grid line runs, so that line
    // doubles as its lower edge.
    painter.drawRect(QRectF(table.left(), table.top(), table.width(), 4.5));
    painter.setPen(StrokePen(kInk, 1.0));
    for (qreal y : {8.0, 12.2, 16.4}) {
        painter.drawLine(QPointF(table.left(), y), QPointF(table.right(), y));
    }
    for (qreal x : {8.5, 15.5}) {
        painter.drawLine(QPointF(x, table.top()), QPointF(x, table.bottom()));
    }
    // The outline is stroked last so it covers the ends of the grid lines.
    painter.setPen(OutlinePen(kLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(table);
}

void DrawImageButton(QPainter& painter, const QSize&) {
    const QRectF frame(1.5, 3.5, 21, 17);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kScreen.lighter(115));
    painter.drawRect(frame);
    // The clip keeps the sun and hills inside the frame. restore removes it before the outline, so
    // the outline's outer half is not cut off.
    painter.save();
    painter.setClipRect(frame);
    painter.setBrush(kYellow);
    painter.drawEllipse(QPointF(17.0, 8.5), 2.4, 2.4);
    painter.setBrush(kDarkGreen);
    painter.drawPath(PolygonPath({{1.5, 20.5}, {8.5, 10.0}, {14.0, 17.0}, {17.0, 13.5}, {22.5, 20.5}}));
    painter.restore();
    painter.setPen(OutlinePen(kLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
}

void DrawCopyButton(QPainter& painter, const QSize&) {
    // The back page is drawn first, then the front page offset by (6, 5) over it. Text lines go
    // only on the front page, from x 11 to 18.5.
    DrawPage(painter, QRectF(2.5, 1.5, 13, 16));
    DrawPage(painter, QRectF(8.5, 6.5, 13, 16));
    painter.setPen(StrokePen(kNavy, 1.2));
    for (qreal y : {13.0, 16.0, 19.0}) {
        painter.drawLine(QPointF(11.0, y), QPointF(18.5, y));
    }
}

void DrawSettingsButton(QPainter& painter, const QSize&) {
    // Eight teeth give a 45° pitch, and turning by 22.5° puts tooth middles at 22.5° + 45°·k. The
    // gaps therefore centre on multiples of 45°. Subtracting the 3.2-radius hole leaves the centre
    // unpainted and stroked as a second rim.
    QPainterPath gear = GearPath(QPointF(12, 12), 10.8, 7.8, 8, 22.5);
    QPainterPath hole;
    hole.addEllipse(QPointF(12, 12), 3.2, 3.2);
    painter.setPen(OutlinePen(kLine));
    painter.setBrush(kSteel);
    painter.drawPath(gear.subtracted(hole));
}

void DrawAboutButton(QPainter& painter, const QSize&) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNavy);
    painter.drawEllipse(QPointF(12, 12), 10.5, 10.5);
    painter.setBrush(kPaper);
    painter.drawEllipse(QPointF(12, 6.8), 1.8, 1.8);
    painter.drawRoundedRect(QRectF(10.3, 10.0, 3.4, 8.6), 1.0, 1.0);
}

void DrawCpuButton(QPainter& painter, const QSize&) {
    painter.setPen(StrokePen(kSteel, 1.4));
    // Pins sit at 6, 10, 14 and 18 as full-length lines in both directions. The body painted next
    // covers their middles, leaving 3 units of each end outside its 4.5–19.5 square.
    for (int pin = 0; pin < 4; ++pin) {
        const qreal at = 6.0 + pin * 4.0;
        painter.drawLine(QPointF(at, 1.5), QPointF(at, 22.5));
        painter.drawLine(QPointF(1.5, at), QPointF(22.5, at));
    }
    painter.setPen(OutlinePen(kLine));
    painter.setBrush(kInk);
    painter.drawRoundedRect(QRectF(4.5, 4.5, 15, 15), 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGreen);
    painter.drawRect(QRectF(8.5, 8.5, 7, 7));
}

void DrawMinimizeButton(QPainter& painter, const QSize&) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNavy);
    painter.drawRoundedRect(QRectF(4.5, 15.5, 15, 3.5), 1, 1);
}

void DrawCloseButton(QPainter& painter, const QSize&) {
    painter.setPen(StrokePen(kMaroon, 3.2));
    // Two crossing maroon strokes, 3.2 wide; StrokePen's round caps round all four ends.
    painter.drawLine(QPointF(6, 6), QPointF(18, 18));
    painter.drawLine(QPointF(18, 6), QPointF(6, 18));
}

}  // namespace korvane::assets
