/*
 * Paints the small icons within a 16-unit square, plus the program icon on a 32-unit canvas, from
 * palette colours and the helpers of Drawing.h. Most icons fill shapes first and stroke outlines
 * afterwards, so outlines sit over fills and clipped content. Some icons take a bool or colour
 * that selects a variant. Pen and brush stay as the last step left them; DrawPotion and DrawBug
 * bound their clip or rotation with save and restore. Local helpers build a vertical block arrow,
 * a framed screen and a speaker body used by several icons.
 */
#include "IconPictures.h"

#include <QLinearGradient>
#include <QPainterPath>

#include "Drawing.h"
#include "Palette.h"

namespace korvane::assets {

namespace {

using namespace palette;

// A vertical arrow: tip at tipY, head width headHalf*2, stem down (or up) to tailY.
QPainterPath VerticalArrow(qreal centerX, qreal tipY, qreal tailY, qreal headHalf, qreal stemHalf) {
    // direction is +1 when the tail lies below the tip, so the head widens downward from it. The
    // head base sits headHalf·1.05 from the tip. Example, DrawUpPlus: tip 1.2, headHalf 5.2 gives
    // a base at 6.66 and a head 10.4 wide.
    const qreal direction = tailY > tipY ? 1.0 : -1.0;
    const qreal headBaseY = tipY + direction * headHalf * 1.05;
    return PolygonPath({{centerX, tipY},
                        {centerX + headHalf, headBaseY},
                        {centerX + stemHalf, headBaseY},
                        {centerX + stemHalf, tailY},
                        {centerX - stemHalf, tailY},
                        {centerX - stemHalf, headBaseY},
                        {centerX - headHalf, headBaseY}});
}

void DrawScreen(QPainter& painter, const QRectF& frame) {
    painter.setPen(OutlinePen());
    painter.setBrush(kLightGrey);
    painter.drawRect(frame);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kScreen);
    // Insetting the screen by 1.5 on every side leaves a grey bezel inside the outlined frame.
    painter.drawRect(frame.adjusted(1.5, 1.5, -1.5, -1.5));
}

void DrawSpeaker(QPainter& painter) {
    painter.setPen(OutlinePen());
    painter.setBrush(kSteel);
    painter.drawPath(
        PolygonPath({{1.5, 5.5}, {4.5, 5.5}, {8.5, 2.0}, {8.5, 14.0}, {4.5, 10.5}, {1.5, 10.5}}));
}

}  // namespace

void DrawGauge(QPainter& painter, const QSize&) {
    const QPointF hub(8, 10.5);
    QPainterPath dial;
    dial.moveTo(1.0, 10.5);
    // arcTo from 180° with sweep −180° traces the upper half of the radius-7 circle centred on the
    // hub; closeSubpath adds the flat base.
    dial.arcTo(QRectF(1.0, 3.5, 14, 14), 180, -180);
    dial.closeSubpath();
    painter.setPen(OutlinePen());
    painter.setBrush(kPaper);
    painter.drawPath(dial);

    // The scale runs green, yellow, red from left to right like a load meter.
    const QRectF scale(3.2, 5.7, 9.6, 9.6);
    const QColor bands[] = {kGreen, kYellow, kRed};
    for (int band = 0; band < 3; ++band) {
        painter.setPen(QPen(bands[band], 2.0, Qt::SolidLine, Qt::FlatCap));
        // Bands start at 180°, 120° and 60°, each sweeping −60° in sixteenths of a degree on a
        // radius-4.8 circle round the hub. Flat caps let them meet without overlapping.
        painter.drawArc(scale, (180 - band * 60) * 16, -60 * 16);
    }
    painter.setPen(StrokePen(kNavy, 1.4));
    // The needle rises about 49° above horizontal, which falls within the last band.
    painter.drawLine(hub, QPointF(11.6, 6.4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawEllipse(hub, 1.6, 1.6);
    // The base bar is painted after the dial and covers its bottom.
    painter.drawRect(QRectF(1.0, 11.5, 14, 2.5));
}

void DrawPotion(QPainter& painter, const QColor& liquid) {
    QPainterPath neck;
    neck.addRect(QRectF(6.2, 2.5, 3.6, 4.5));
    // Merging the ball and neck gives one outline with no seam where they join.
    const QPainterPath glass = UnionOf({EllipsePath(QPointF(8, 10.3), 5.2, 5.2), neck});

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(236, 242, 248));
    painter.drawPath(glass);
    painter.save();
    // With the clip, the liquid and its lighter 1.2-unit surface strip can be plain rectangles
    // from y 9.0 down.
    painter.setClipPath(glass);
    painter.setBrush(liquid);
    painter.drawRect(QRectF(0, 9.0, 16, 8));
    painter.setBrush(liquid.lighter(125));
    painter.drawRect(QRectF(0, 9.0, 16, 1.2));
    painter.restore();
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(QPointF(5.6, 7.8), 1.1, 1.4);

    // The outline is stroked after the liquid so it covers the liquid's edge. The cork below is
    // still drawn with this pen.
    painter.setPen(OutlinePen());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(glass);
    painter.setBrush(QColor(164, 112, 64));
    painter.drawRoundedRect(QRectF(5.7, 0.8, 4.6, 2.6), 0.8, 0.8);
}

void DrawFlag(QPainter& painter, const QColor& cloth) {
    QPainterPath flag;
    flag.moveTo(4.0, 2.0);
    flag.cubicTo(7.0, 0.2, 10.0, 3.6, 14.5, 1.8);
    flag.lineTo(14.5, 8.8);
    flag.cubicTo(10.0, 10.6, 7.0, 7.2, 4.0, 9.0);
    flag.closeSubpath();
    // The border is the cloth colour darkened, so any cloth keeps a matching edge. The pole is
    // drawn afterwards, over the cloth's left side.
    painter.setPen(OutlinePen(1.0, cloth.darker(170)));
    painter.setBrush(cloth);
    painter.drawPath(flag);
    painter.setPen(StrokePen(kInk, 1.6));
    painter.drawLine(QPointF(3.5, 1.2), QPointF(3.5, 15.0));
}

void DrawDelta(QPainter& painter, const QSize&) {
    QPen pen(kNavy, 1.9);
    // Miter joins keep the triangle's corners sharp, unlike OutlinePen's round joins.
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(kPaleGreen);
    painter.drawPath(PolygonPath({{8.0, 2.2}, {14.2, 13.6}, {1.8, 13.6}}));
}

void DrawYinYang(QPainter& painter, const QSize&) {
    const QPointF center(8, 8);
    const qreal radius = 6.8;
    const qreal half = radius / 2;
    QPainterPath disc;
    disc.addEllipse(center, radius, radius);
    QPainterPath leftHalf;
    // leftHalf overshoots the disc by one unit on three sides so the intersection keeps the disc's
    // whole left edge. dark is that left half, plus the lower small circle, minus the upper one.
    leftHalf.addRect(QRectF(center.x() - radius - 1, center.y() - radius - 1, radius + 1, 2 * radius + 2));
    QPainterPath upper;
    upper.addEllipse(QPointF(center.x(), center.y() - half), half, half);
    QPainterPath lower;
    lower.addEllipse(QPointF(center.x(), center.y() + half), half, half);
    const QPainterPath dark = disc.intersected(leftHalf).united(lower).subtracted(upper);

    painter.setPen(Qt::NoPen);
    painter.setBrush(kPaper);
    painter.drawPath(disc);
    painter.setBrush(kNavy);
    painter.drawPath(dark);
    // Each lobe gets a dot of the other colour: navy in the upper light lobe, paper in the lower
    // dark lobe.
    painter.drawEllipse(QPointF(center.x(), center.y() - half), 1.1, 1.1);
    painter.setBrush(kPaper);
    painter.drawEllipse(QPointF(center.x(), center.y() + half), 1.1, 1.1);
    painter.setPen(OutlinePen());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(disc);
}

void DrawCompress(QPainter& painter, const QSize&) {
    // A memory module squeezed from both sides.
    painter.setPen(OutlinePen());
    painter.setBrush(kGreen);
    painter.drawRect(QRectF(5.5, 2.5, 5, 11));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawRect(QRectF(6.8, 4.0, 2.4, 2.4));
    painter.drawRect(QRectF(6.8, 8.0, 2.4, 2.4));
    painter.setBrush(kYellow);
    painter.drawRect(QRectF(6.0, 12.0, 4, 1.0));

    painter.setBrush(kNavy);
    // The two block arrows point inwards. Their tips at x 4.7 and 11.3 stop just short of the
    // module's edges at 5.5 and 10.5.
    painter.drawPath(
        PolygonPath({{0.3, 6.6}, {2.3, 6.6}, {2.3, 4.6}, {4.7, 8.0}, {2.3, 11.4}, {2.3, 9.4}, {0.3, 9.4}}));
    painter.drawPath(PolygonPath(
        {{15.7, 6.6}, {13.7, 6.6}, {13.7, 4.6}, {11.3, 8.0}, {13.7, 11.4}, {13.7, 9.4}, {15.7, 9.4}}));
}

void DrawBottleneck(QPainter& painter, const QSize&) {
    QPainterPath bottle;
    // The outline goes from the neck down a curved shoulder to a body with quadTo-rounded bottom
    // corners, mirrored about x = 8.
    bottle.moveTo(6.6, 1.5);
    bottle.lineTo(9.4, 1.5);
    bottle.lineTo(9.4, 5.0);
    bottle.cubicTo(9.4, 6.5, 12.5, 6.8, 12.5, 9.0);
    bottle.lineTo(12.5, 14.0);
    bottle.quadTo(12.5, 15.0, 11.5, 15.0);
    bottle.lineTo(4.5, 15.0);
    bottle.quadTo(3.5, 15.0, 3.5, 14.0);
    bottle.lineTo(3.5, 9.0);
    bottle.cubicTo(3.5, 6.8, 6.6, 6.5, 6.6, 5.0);
    bottle.closeSubpath();
    painter.setPen(OutlinePen());
    painter.setBrush(kOrange);
    painter.drawPath(bottle);

    painter.setPen(Qt::NoPen);
    painter.setBrush(kPaper);
    // A paper bar above a paper dot, on the orange body.
    painter.drawRoundedRect(QRectF(6.9, 7.4, 2.2, 4.4), 0.8, 0.8);
    painter.drawEllipse(QPointF(8.0, 13.2), 1.1, 1.1);
}

void DrawMultipleMonitors(QPainter& painter, const QSize&) {
    DrawScreen(painter, QRectF(0.5, 1.5, 10, 8));
    // The second screen overlaps the first and is drawn after it. Its stand is centred at x 10.5,
    // the middle of that screen.
    DrawScreen(painter, QRectF(5.5, 5.5, 10, 8));
    painter.setPen(StrokePen(kInk, 1.2));
    painter.drawLine(QPointF(10.5, 13.5), QPointF(10.5, 15.0));
    painter.drawLine(QPointF(8.0, 15.0), QPointF(13.0, 15.0));
}

void DrawBug(QPainter& painter, bool facingDown) {
    painter.save();
    if (facingDown) {
        // translate then rotate by 180° maps each (x, y) to (16 − x, 16 − y), turning the bug
        // about the icon's centre. The closing restore undoes this.
        painter.translate(16, 16);
        painter.rotate(180);
    }
    painter.setPen(StrokePen(kInk, 1.0));
    for (qreal y : {7.0, 9.5, 12.0}) {
        // Tilts the legs: y 7.0 gives −1.5 (tip higher), 9.5 gives 0, and 12.0 gives +1.5.
        const qreal spread = (y - 9.5) * 0.6;
        painter.drawLine(QPointF(4.0, y), QPointF(1.2, y + spread));
        painter.drawLine(QPointF(12.0, y), QPointF(14.8, y + spread));
    }
    painter.drawLine(QPointF(7.2, 3.2), QPointF(5.6, 0.8));
    painter.drawLine(QPointF(8.8, 3.2), QPointF(10.4, 0.8));

    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    // Legs and antennae are drawn first so the head and body cover their inner ends.
    painter.drawEllipse(QPointF(8, 4.4), 2.6, 2.2);
    painter.setPen(OutlinePen());
    painter.setBrush(kRed);
    painter.drawEllipse(QPointF(8, 10.0), 4.4, 5.2);
    // The centre line uses the outline pen still set for the body ellipse.
    painter.drawLine(QPointF(8, 5.0), QPointF(8, 15.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    for (const QPointF spot :
         {QPointF(6.0, 8.4), QPointF(10.0, 8.4), QPointF(6.2, 12.0), QPointF(9.8, 12.0)}) {
        painter.drawEllipse(spot, 0.9, 0.9);
    }
    painter.restore();
}

void DrawUpPlus(QPainter& painter, const QSize&) {
    painter.setPen(OutlinePen(1.0, kRed.darker(160)));
    painter.setBrush(kRed);
    painter.drawPath(VerticalArrow(6.0, 1.2, 14.8, 5.2, 2.1));
    painter.setPen(StrokePen(kMaroon, 1.6));
    // A plus sign centred at (13, 12) with arms of 2.4.
    painter.drawLine(QPointF(13.0, 9.6), QPointF(13.0, 14.4));
    painter.drawLine(QPointF(10.6, 12.0), QPointF(15.4, 12.0));
}

void DrawDownMinus(QPainter& painter, const QSize&) {
    painter.setPen(OutlinePen(1.0, kDarkGreen.darker(150)));
    painter.setBrush(kGreen);
    // The tip lies below the tail, so direction is −1 and the head base is at 14.8 − 5.46 = 9.34,
    // pointing down. A minus sign sits at top right.
    painter.drawPath(VerticalArrow(6.0, 14.8, 1.2, 5.2, 2.1));
    painter.setPen(StrokePen(kDarkGreen.darker(130), 1.6));
    painter.drawLine(QPointF(10.6, 3.8), QPointF(15.4, 3.8));
}

void DrawUpDown(QPainter& painter, const QSize&) {
    painter.setPen(OutlinePen(1.0, kGrey.darker(150)));
    painter.setBrush(kGrey);
    painter.drawPath(VerticalArrow(4.3, 1.2, 14.8, 3.6, 1.5));
    painter.drawPath(VerticalArrow(11.7, 14.8, 1.2, 3.6, 1.5));
}

void DrawMail(QPainter& painter, bool red) {
    // red swaps the fill, the border and the flap colour together.
    const QColor fill = red ? kRed : kPaper;
    const QColor line = red ? kMaroon : kInk;
    painter.setPen(OutlinePen(1.0, line));
    painter.setBrush(fill);
    painter.drawRect(QRectF(1.5, 3.5, 13, 9));
    painter.setPen(StrokePen(red ? QColor(255, 214, 208) : kGrey, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({{2.0, 4.0}, {8.0, 9.0}, {14.0, 4.0}}));
}

void DrawAutorun(QPainter& painter, const QSize&) {
    // A disc that starts by itself: the disc plus a play badge.
    painter.setPen(OutlinePen());
    // The gradient runs diagonally from (2, 2) to (13, 13) across the disc.
    QLinearGradient shine(2, 2, 13, 13);
    shine.setColorAt(0, QColor(236, 240, 246));
    shine.setColorAt(0.5, QColor(196, 206, 222));
    shine.setColorAt(1, QColor(232, 226, 244));
    painter.setBrush(shine);
    painter.drawEllipse(QPointF(7, 7), 6.3, 6.3);
    painter.setBrush(kKey);
    painter.drawEllipse(QPointF(7, 7), 1.6, 1.6);

    painter.setBrush(kGreen);
    painter.setPen(OutlinePen(1.0, kDarkGreen.darker(150)));
    // The badge is painted after the disc and covers its lower-right part.
    painter.drawEllipse(QPointF(11.6, 11.6), 4.0, 4.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPaper);
    painter.drawPath(PolygonPath({{10.3, 9.5}, {13.8, 11.6}, {10.3, 13.7}}));
}

void DrawSound(QPainter& painter, bool muted) {
    DrawSpeaker(painter);
    painter.setBrush(Qt::NoBrush);
    if (muted) {
        painter.setPen(StrokePen(kRed, 1.7));
        painter.drawLine(QPointF(10.5, 5.5), QPointF(14.8, 10.5));
        painter.drawLine(QPointF(14.8, 5.5), QPointF(10.5, 10.5));
        // Muted draws the cross and returns before the sound waves.
        return;
    }
    painter.setPen(StrokePen(kNavy, 1.3));
    // Both arcs centre on (8.5, 8.0) with radii 2.9 and 5.6 and span −55° to 55°, opening
    // rightwards from the cone's mouth at x 8.5.
    painter.drawArc(QRectF(5.6, 5.1, 5.8, 5.8), -55 * 16, 110 * 16);
    painter.drawArc(QRectF(2.9, 2.4, 11.2, 11.2), -55 * 16, 110 * 16);
}

void DrawTrafficLight(QPainter& painter, bool lit) {
    painter.setPen(OutlinePen());
    painter.setBrush(QColor(70, 74, 82));
    painter.drawRoundedRect(QRectF(4.5, 0.5, 7, 15), 2, 2);
    const QColor lamps[] = {kRed, kYellow, kGreen};
    for (int index = 0; index < 3; ++index) {
        // Lit lamps are lightened slightly. Unlit lamps are mixed 70% towards the housing colour,
        // so they look dark but keep their hue.
        const QColor color = lit ? lamps[index].lighter(110) : Mix(lamps[index], QColor(70, 74, 82), 0.7);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(8, 3.6 + index * 4.4), 1.8, 1.8);
    }
}

void DrawWorkstation(QPainter& painter, const QSize&) {
    DrawScreen(painter, QRectF(0.5, 1.5, 10, 8));
    painter.setPen(StrokePen(kInk, 1.2));
    painter.drawLine(QPointF(5.5, 9.5), QPointF(5.5, 11.0));
    painter.setPen(OutlinePen());
    painter.setBrush(kLightGrey);
    painter.drawRect(QRectF(0.5, 12.5, 10, 2.5));
    // The right-hand rectangle (x 11.5–15.5) gets two slot lines and a green dot below.
    painter.drawRect(QRectF(11.5, 3.5, 4, 11.5));
    painter.setPen(StrokePen(kInk, 0.8));
    painter.drawLine(QPointF(12.7, 5.8), QPointF(14.3, 5.8));
    painter.drawLine(QPointF(12.7, 7.6), QPointF(14.3, 7.6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGreen);
    painter.drawEllipse(QPointF(13.5, 12.6), 0.8, 0.8);
}

void DrawConsoleNetwork(QPainter& painter, const QSize&) {
    painter.setPen(OutlinePen());
    painter.setBrush(QColor(36, 42, 56));
    painter.drawRoundedRect(QRectF(1.0, 1.0, 14, 10), 1, 1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(StrokePen(kGreen, 1.3));
    // A chevron and underline in green on the dark panel. Below it, a line links two blue squares.
    painter.drawPolyline(QPolygonF({{3.5, 3.6}, {5.8, 5.6}, {3.5, 7.6}}));
    painter.drawLine(QPointF(7.2, 8.0), QPointF(10.2, 8.0));

    painter.setPen(StrokePen(kInk, 1.2));
    painter.drawLine(QPointF(8, 11.0), QPointF(8, 13.5));
    painter.drawLine(QPointF(1.5, 13.5), QPointF(14.5, 13.5));
    painter.setPen(OutlinePen());
    painter.setBrush(kBlue);
    painter.drawRect(QRectF(0.5, 12.5, 2.5, 2.5));
    painter.drawRect(QRectF(13.0, 12.5, 2.5, 2.5));
}

void DrawServerClient(QPainter& painter, const QSize&) {
    painter.setPen(StrokePen(kNavy, 1.2));
    // The connector is drawn first so the rack on the left and the screen on the right cover its
    // ends.
    painter.drawLine(QPointF(6.0, 11.5), QPointF(12.0, 11.5));
    painter.drawLine(QPointF(12.0, 11.5), QPointF(12.0, 10.0));

    painter.setPen(OutlinePen());
    painter.setBrush(kLightGrey);
    painter.drawRect(QRectF(1.5, 1.5, 5, 13));
    painter.setPen(StrokePen(kInk, 0.8));
    for (qreal y : {4.0, 6.5, 9.0}) {
        painter.drawLine(QPointF(2.8, y), QPointF(5.2, y));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGreen);
    painter.drawEllipse(QPointF(4.0, 12.2), 0.8, 0.8);

    DrawScreen(painter, QRectF(8.5, 3.5, 7, 6));
}

void DrawRefresh(QPainter& painter, const QSize&) {
    // Starts at 100° and spans 280°. With radius 5.2 and head 3.4 the stroked arc stops near
    // 361.3°, and the head continues past it.
    DrawCircularArrow(painter, QPointF(8, 8), 5.2, 100, 280, kDarkGreen, 2.0, 3.4);
}

void DrawUpdate(QPainter& painter, const QSize&) {
    painter.setPen(StrokePen(kInk, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({{1.8, 10.0}, {1.8, 14.3}, {14.2, 14.3}, {14.2, 10.0}}));
    painter.setPen(OutlinePen(1.0, kBlue.darker(150)));
    painter.setBrush(kBlue);
    // Tail at 1.0 and tip at 12.2, so the arrow points down into the open-topped tray drawn before
    // it.
    painter.drawPath(VerticalArrow(8.0, 12.2, 1.0, 4.6, 1.9));
}

void DrawShield(QPainter& painter, const QColor& color, const QString& letter) {
    QPainterPath shield;
    shield.moveTo(8.0, 0.8);
    shield.cubicTo(10.0, 2.0, 12.5, 2.4, 14.5, 2.4);
    shield.lineTo(14.5, 7.5);
    shield.cubicTo(14.5, 11.5, 11.0, 14.0, 8.0, 15.4);
    shield.cubicTo(5.0, 14.0, 1.5, 11.5, 1.5, 7.5);
    shield.lineTo(1.5, 2.4);
    shield.cubicTo(3.5, 2.4, 6.0, 2.0, 8.0, 0.8);
    shield.closeSubpath();
    painter.setPen(OutlinePen(1.0, color.darker(170)));
    painter.setBrush(color);
    painter.drawPath(shield);
    painter.setPen(kPaper);
    painter.setFont(PictureFont(10, true));
    // The letter is centred in a 16-wide box from y 1.5 to 13.5, in a bold 10-pixel font. Its
    // colour comes from a pen built from kPaper.
    painter.drawText(QRectF(0, 1.5, 16, 12), Qt::AlignCenter, letter);
}

void DrawActivityGear(QPainter& painter, qreal angleDegrees) {
    // Eight teeth give a 45° pitch, so angles 45° apart produce the same outline. Subtracting the
    // hole leaves the centre transparent and outlined.
    QPainterPath gear = GearPath(QPointF(8, 8), 7.4, 5.4, 8, angleDegrees);
    QPainterPath hole;
    hole.addEllipse(QPointF(8, 8), 2.0, 2.0);
    painter.setPen(OutlinePen(1.0, kDarkGreen.darker(170)));
    painter.setBrush(kGreen);
    painter.drawPath(gear.subtracted(hole));
}

void DrawSortMark(QPainter& painter, bool ascending) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(92, 98, 124));
    if (ascending) {
        // Ascending points the triangle up, otherwise down. Both fit within x 0.5–8.5 and y
        // 1.5–7.5.
        painter.drawPath(PolygonPath({{4.5, 1.5}, {8.5, 7.5}, {0.5, 7.5}}));
    } else {
        painter.drawPath(PolygonPath({{0.5, 1.5}, {8.5, 1.5}, {4.5, 7.5}}));
    }
}

// Drawn on 32 units; DesktopIcons.cpp scales this drawing to each theme size and to the SVG.
void DrawProgramIcon(QPainter& painter, const QSize&) {
    painter.setPen(OutlinePen(1.2));
    painter.setBrush(kKey);
    painter.drawRoundedRect(QRectF(1.5, 3.5, 29, 25), 2.5, 2.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDarkGreen);
    QPainterPath titleBar;
    // The title bar is inset 0.6 inside the body, with a paper dot near its right end.
    titleBar.addRoundedRect(QRectF(2.1, 4.1, 27.8, 5.4), 2.0, 2.0);
    painter.drawPath(titleBar);
    painter.setBrush(kPaper);
    painter.drawEllipse(QPointF(26.0, 6.8), 1.1, 1.1);

    const qreal heights[] = {6, 10, 8, 14};
    for (int bar = 0; bar < 4; ++bar) {
        painter.setBrush(bar % 2 == 0 ? kGreen : kDarkGreen);
        // Four bars 5.5 apart from x 6 share a bottom at 25.5, with heights 6, 10, 8 and 14 in
        // alternating greens. The navy line is drawn over them afterwards.
        painter.drawRect(QRectF(6.0 + bar * 5.5, 25.5 - heights[bar], 4, heights[bar]));
    }
    painter.setPen(StrokePen(kNavy, 1.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({{5.0, 18.0}, {11.0, 15.0}, {16.5, 17.0}, {22.0, 12.0}, {27.0, 13.0}}));
}

}  // namespace korvane::assets
