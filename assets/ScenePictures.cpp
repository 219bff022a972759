/*
 * Paints the larger pictures: the 50x50 figures, the hills backdrops, the logo, banner and title
 * that carry the product name, the 32x32 badges and the test card. A few private helpers are
 * shared among them: the bar-graph motif appears in the logo, banner and title, DrawEye gives the
 * blob its eyes, and the hills combine a theme table, sine-built ridges and clouds. Shapes are
 * painted in call order, so later ones cover earlier ones, and the functions set pen and brush
 * themselves before the shapes they affect, using save and restore around rotations so later
 * shapes stay upright.
 */
#include "ScenePictures.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <numbers>

#include "Drawing.h"
#include "Palette.h"

namespace korvane::assets {

namespace {

using namespace palette;

// Drawn as text by the splash logo, the banner and the test card, and in upper case by the title.
const QString kProductName = QStringLiteral("Korvane");

// The product's motif: a small bar graph with a trend line, filling area from its bottom edge.
void DrawBarMotif(QPainter& painter, const QRectF& area, const std::vector<qreal>& heightShares,
                  const QColor& top, const QColor& bottom, const QColor& trend) {
    // Bars are spaced by slot = area width / count and fill 72% of it, so the splash logo's
    // 100-wide area with six shares gives slots of about 16.67 and bars of 12, with the gap on
    // each bar's right.
    const auto count = static_cast<qreal>(heightShares.size());
    const qreal slot = area.width() / count;
    const qreal barWidth = slot * 0.72;
    QPolygonF tops;
    for (std::size_t index = 0; index < heightShares.size(); ++index) {
        // Shares scale the area height and bars grow up from its bottom edge: a share of 0.92 in
        // the splash's 94-high area makes a bar 86.48 tall.
        const qreal height = area.height() * heightShares[index];
        const QRectF bar(area.left() + static_cast<qreal>(index) * slot, area.bottom() - height, barWidth,
                         height);
        QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(bar, barWidth * 0.18, barWidth * 0.18);
        // Trend points sit above each bar's centre by 8% of the area height, so a share of 1.0
        // puts its point above the area's top.
        tops << QPointF(bar.center().x(), bar.top() - area.height() * 0.08);
    }
    // A fully transparent trend colour skips the line and dots; the banner and title pass one to
    // show the bars alone.
    if (trend.alpha() == 0) {
        return;
    }
    // The line width is area height / 40 but never under 1.5, so only areas taller than 60 get a
    // thicker line; the splash's 94 gives 2.35.
    painter.setPen(StrokePen(trend, std::max<qreal>(1.5, area.height() / 40)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(tops);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trend);
    for (const QPointF& point : tops) {
        // Dot radius is area height / 28 plus one, about 4.36 for the splash's 94-high area.
        painter.drawEllipse(point, area.height() / 28 + 1, area.height() / 28 + 1);
    }
}

// Draws a white ellipse, then a pupil of half radiusX shifted by look from the centre, then a
// small white highlight up and to the left of the pupil.
void DrawEye(QPainter& painter, QPointF center, qreal radiusX, qreal radiusY, QPointF look) {
    painter.setPen(OutlinePen(1.0));
    painter.setBrush(kPaper);
    painter.drawEllipse(center, radiusX, radiusY);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    const QPointF pupil = center + look;
    painter.drawEllipse(pupil, radiusX * 0.5, radiusX * 0.5);
    painter.setBrush(kPaper);
    painter.drawEllipse(pupil + QPointF(-radiusX * 0.15, -radiusX * 0.2), radiusX * 0.16, radiusX * 0.16);
}

// One colour set per hills variant; sunAt is kept in shares so the same theme fits any canvas
// size.
struct HillsTheme {
    QColor skyTop;
    QColor skyBottom;
    QColor sun;
    QPointF sunAt;                 // as shares of the width and height
    std::array<QColor, 3> ridges;  // far to near
};

// Built once; DrawHills indexes it with the variant directly.
const std::array<HillsTheme, kHillsVariants>& HillsThemes() {
    static const std::array<HillsTheme, kHillsVariants> themes = {{
        {{196, 224, 248},
         {250, 248, 232},
         {255, 236, 150},
         {0.78, 0.30},
         {{{188, 218, 176}, {158, 204, 140}, {128, 190, 112}}}},
        {{246, 204, 204},
         {255, 238, 218},
         {255, 216, 170},
         {0.22, 0.42},
         {{{214, 190, 210}, {190, 168, 198}, {162, 148, 184}}}},
        {{232, 222, 196},
         {255, 246, 226},
         {255, 214, 140},
         {0.62, 0.36},
         {{{226, 198, 142}, {212, 170, 112}, {190, 142, 94}}}},
        {{196, 232, 232},
         {244, 252, 244},
         {255, 250, 200},
         {0.35, 0.26},
         {{{172, 216, 200}, {132, 196, 176}, {100, 176, 156}}}},
        {{188, 198, 236},
         {246, 228, 238},
         {255, 206, 190},
         {0.86, 0.46},
         {{{176, 182, 220}, {148, 156, 204}, {122, 134, 186}}}},
        {{212, 224, 238},
         {250, 250, 252},
         {255, 252, 236},
         {0.14, 0.28},
         {{{226, 232, 242}, {204, 214, 230}, {180, 194, 216}}}},
    }};
    return themes;
}

// Builds a closed silhouette from the bottom-left corner along the ridge line to the bottom-right
// corner, ready to fill. Each height is baseShare of the canvas height plus amplitude times a sum
// of three sines weighted 0.6, 0.3 and 0.1, which add to 1, so the line stays within amplitude of
// its base; seed shifts their phases.
QPainterPath Ridge(const QSize& size, qreal baseShare, qreal amplitude, qreal seed) {
    const qreal width = size.width();
    QPainterPath ridge;
    ridge.moveTo(0, size.height());
    // Sampled every 4 pixels: a 720-wide canvas gives 181 points ending exactly at x = 720, and
    // for other widths the closing lineTo still reaches the right edge.
    for (int x = 0; x <= size.width(); x += 4) {
        const qreal turn = 2 * std::numbers::pi * x / width;
        const qreal y = size.height() * baseShare + amplitude * (0.6 * std::sin(turn * 1.3 + seed) +
                                                                 0.3 * std::sin(turn * 2.7 + seed * 1.9) +
                                                                 0.1 * std::sin(turn * 5.1 + seed * 0.7));
        ridge.lineTo(x, y);
    }
    ridge.lineTo(width, size.height());
    ridge.closeSubpath();
    return ridge;
}

void DrawCloud(QPainter& painter, QPointF at, qreal scale) {
    painter.setPen(Qt::NoPen);
    // Alpha 150 lets the sky and the sun glow show through the cloud.
    painter.setBrush(QColor(255, 255, 255, 150));
    // Three ellipses offset from at and sized by scale are combined into one path and filled in a
    // single call, so scale 0.7 shrinks the whole cloud around its anchor.
    painter.drawPath(UnionOf({EllipsePath(at, 26 * scale, 9 * scale),
                              EllipsePath(at + QPointF(-12 * scale, -5 * scale), 12 * scale, 9 * scale),
                              EllipsePath(at + QPointF(8 * scale, -8 * scale), 14 * scale, 11 * scale)}));
}

// Rounded square from 1 to 31 on both axes, leaving a one-pixel cream margin on the 32x32 badge
// canvas.
void DrawBadgeBackground(QPainter& painter, const QBrush& fill) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
}

}  // namespace

// Fixed coordinates on the 50x50 canvas: the tail fin and propeller go first so the hull covers
// their joints, the periscope before the conning tower, and the tower before the body so the body
// hides its lower edge.
void DrawSubmarine(QPainter& painter, const QSize&) {
    const QColor hull(250, 204, 60);
    painter.setPen(OutlinePen(1.2));
    painter.setBrush(hull.darker(115));
    painter.drawPath(PolygonPath({{38, 28}, {46, 19}, {47.5, 21}, {45, 28}, {47.5, 35}, {46, 37}}));
    painter.setBrush(kSteel);
    painter.drawEllipse(QPointF(47.2, 28), 1.6, 4.5);

    painter.setPen(StrokePen(kInk, 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({{19, 13}, {19, 5.5}, {13, 5.5}}));
    painter.setPen(OutlinePen(1.5));
    painter.setBrush(hull);
    painter.drawRoundedRect(QRectF(14, 11, 12, 11), 3, 3);

    QPainterPath body;
    body.moveTo(14, 19);
    body.lineTo(34, 20);
    body.cubicTo(42, 21, 45, 25, 45, 28);
    body.cubicTo(45, 31, 42, 35, 34, 36);
    body.lineTo(14, 37);
    body.cubicTo(7, 37, 3, 33, 3, 28);
    body.cubicTo(3, 23, 7, 19, 14, 19);
    painter.drawPath(body);
    painter.setPen(StrokePen(hull.darker(125), 1.6));
    painter.drawLine(QPointF(8, 33.2), QPointF(40, 32.6));

    // Three portholes along the body, each with a small highlight up and to the left of its
    // centre.
    for (qreal x : {12.0, 20.5, 29.0}) {
        painter.setPen(OutlinePen(1.3));
        painter.setBrush(kScreen);
        painter.drawEllipse(QPointF(x, 27), 3.1, 3.1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPaper);
        painter.drawEllipse(QPointF(x - 1.0, 26), 0.9, 0.9);
    }
    // Two small outlined circles near the top right, above the stern.
    painter.setPen(OutlinePen(1.0, kBlue));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(44.5, 12.5), 1.8, 1.8);
    painter.drawEllipse(QPointF(47.0, 7.5), 1.2, 1.2);
}

// Antenna stalks and feet are drawn before the body so the body hides their inner ends.
void DrawBlob(QPainter& painter, const QSize&) {
    painter.setPen(StrokePen(kInk, 1.5));
    painter.drawLine(QPointF(22, 17), QPointF(17, 7));
    painter.drawLine(QPointF(31, 17), QPointF(33, 7));
    painter.setPen(OutlinePen(1.2));
    painter.setBrush(kYellow);
    painter.drawEllipse(QPointF(17, 7), 2.6, 2.6);
    painter.drawEllipse(QPointF(33, 7), 2.6, 2.6);

    painter.setBrush(kDarkGreen);
    painter.drawEllipse(QPointF(19, 44), 5.5, 2.8);
    painter.drawEllipse(QPointF(33, 44), 5.5, 2.8);
    painter.setPen(OutlinePen(1.5));
    painter.setBrush(kGreen);
    painter.drawEllipse(QPointF(26, 29), 15.5, 14.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    // Translucent white highlight on the upper right of the body.
    painter.drawEllipse(QPointF(31, 21), 5, 3);

    // Both eyes get the same look offset, so they gaze together down and to the left.
    DrawEye(painter, QPointF(17, 25), 4, 5, QPointF(-1.6, 0.6));
    DrawEye(painter, QPointF(26.5, 24), 4, 5, QPointF(-1.6, 0.6));
    painter.setPen(StrokePen(kInk, 1.4));
    painter.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, counterclockwise from three o'clock: starting
    // at 200 and spanning 140 covers 200 to 340 degrees, the lower part of the ellipse, which
    // reads as a smile.
    painter.drawArc(QRectF(13, 29, 10, 6), 200 * 16, 140 * 16);
}

void DrawChick(QPainter& painter, const QSize&) {
    const QColor feathers(252, 214, 70);
    painter.setPen(StrokePen(kOrange.darker(120), 1.6));
    for (qreal x : {20.0, 28.0}) {
        painter.drawLine(QPointF(x, 41), QPointF(x, 47));
        painter.drawLine(QPointF(x, 47), QPointF(x + 3.5, 47.5));
        painter.drawLine(QPointF(x, 47), QPointF(x - 2.5, 48.5));
    }

    // Body, head and tail polygon are joined into one path so a single outline runs around the
    // whole bird.
    const QPainterPath bird =
        UnionOf({EllipsePath(QPointF(23, 31), 14, 12.5), EllipsePath(QPointF(33, 18), 8.5, 8.5),
                 PolygonPath({{12, 25}, {2.5, 20}, {5.5, 30}, {11, 34}})});
    painter.setPen(OutlinePen(1.5));
    painter.setBrush(feathers);
    painter.drawPath(bird);

    painter.setBrush(kOrange);
    painter.setPen(OutlinePen(1.2));
    painter.drawPath(PolygonPath({{40.5, 15.5}, {48, 19}, {40.5, 22.5}}));
    painter.setPen(OutlinePen(1.2));
    painter.setBrush(feathers.darker(112));
    // The wing ellipse is tilted by -15 degrees about (20, 32); save and restore keep that
    // rotation from reaching the eye and cheek drawn next.
    painter.save();
    painter.translate(20, 32);
    painter.rotate(-15);
    painter.drawEllipse(QPointF(0, 0), 8, 5);
    painter.restore();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawEllipse(QPointF(36, 15.5), 1.9, 1.9);
    painter.setBrush(kPaper);
    painter.drawEllipse(QPointF(36.6, 14.8), 0.6, 0.6);
    // Translucent pink cheek below the eye.
    painter.setBrush(QColor(246, 150, 130, 150));
    painter.drawEllipse(QPointF(35, 21.5), 2.4, 1.5);
}

// Antenna and arm lines come first so the knobs cover their ends, then the tread with three
// wheels, the body panel with its screen and lights, and the head with its visor.
void DrawRobot(QPainter& painter, const QSize&) {
    painter.setPen(StrokePen(kInk, 1.6));
    painter.drawLine(QPointF(24, 9), QPointF(24, 3.5));
    painter.drawLine(QPointF(35, 31), QPointF(43, 27));
    painter.setPen(OutlinePen(1.2));
    painter.setBrush(kRed);
    painter.drawEllipse(QPointF(24, 3.5), 2.2, 2.2);
    painter.setBrush(kSteel);
    painter.drawEllipse(QPointF(44.5, 26.2), 2.6, 2.6);

    painter.setPen(OutlinePen(1.4));
    painter.setBrush(QColor(70, 74, 82));
    painter.drawRoundedRect(QRectF(10, 40, 28, 8), 4, 4);
    painter.setBrush(kLightGrey);
    for (qreal x : {15.0, 24.0, 33.0}) {
        painter.drawEllipse(QPointF(x, 44), 2.4, 2.4);
    }
    painter.setBrush(kLightGrey);
    painter.drawRoundedRect(QRectF(12, 24, 24, 16), 3, 3);
    painter.setBrush(kGreen);
    painter.drawRoundedRect(QRectF(16, 28, 9, 8), 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kYellow);
    painter.drawEllipse(QPointF(30, 30), 1.6, 1.6);
    painter.setBrush(kRed);
    painter.drawEllipse(QPointF(30, 35), 1.6, 1.6);

    painter.setPen(OutlinePen(1.4));
    painter.setBrush(kSteel.lighter(130));
    painter.drawRoundedRect(QRectF(14, 9, 21, 14), 4, 4);
    painter.setBrush(QColor(36, 42, 56));
    painter.drawRoundedRect(QRectF(24, 12.5, 9.5, 7), 2.5, 2.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGreen.lighter(130));
    painter.drawEllipse(QPointF(30.5, 16), 1.9, 1.9);
}

// Eye stalks first, then the body, then the shell on top so it hides the middle of the body.
void DrawSnail(QPainter& painter, const QSize&) {
    const QColor skin(226, 196, 146);
    painter.setPen(StrokePen(kInk, 1.3));
    painter.drawLine(QPointF(8, 31), QPointF(4.5, 22));
    painter.drawLine(QPointF(11, 31), QPointF(11.5, 22));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawEllipse(QPointF(4.5, 22), 1.9, 1.9);
    painter.drawEllipse(QPointF(11.5, 22), 1.9, 1.9);

    QPainterPath body;
    body.moveTo(47, 44);
    body.lineTo(12, 44);
    body.cubicTo(5, 44, 3, 38, 5, 33);
    body.cubicTo(7, 28, 14, 29, 15, 35);
    body.lineTo(15, 38);
    body.lineTo(44, 39);
    body.cubicTo(47, 39.5, 48, 42, 47, 44);
    painter.setPen(OutlinePen(1.4));
    painter.setBrush(skin);
    painter.drawPath(body);
    painter.setPen(StrokePen(kInk, 1.1));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(5, 34, 6, 4), 200 * 16, 140 * 16);

    const QPointF shellCenter(30, 27);
    painter.setPen(OutlinePen(1.5));
    painter.setBrush(QColor(222, 142, 72));
    painter.drawEllipse(shellCenter, 13, 13);
    QPolygonF spiral;
    // 81 points over 2.4 turns with the radius growing linearly from 1 to 11, inside the shell's
    // radius of 13; at step 40 the angle is 2.4π and the radius is 6.
    for (int step = 0; step <= 80; ++step) {
        const qreal turn = step / 80.0 * 2.4 * 2 * std::numbers::pi;
        const qreal radius = 1.0 + step / 80.0 * 10.0;
        spiral << shellCenter + QPointF(radius * std::cos(turn), radius * std::sin(turn));
    }
    painter.setPen(StrokePen(QColor(140, 76, 36), 1.5));
    painter.drawPolyline(spiral);
}

// Speed lines are drawn unrotated at the right; the craft itself is drawn in a frame moved to (22,
// 27) and turned by -9 degrees.
void DrawUfo(QPainter& painter, const QSize&) {
    painter.setPen(StrokePen(kGrey, 1.4));
    painter.drawLine(QPointF(43, 20), QPointF(49, 20));
    painter.drawLine(QPointF(44, 26), QPointF(49, 26));
    painter.drawLine(QPointF(42, 32), QPointF(48, 32));

    painter.save();
    // Tipped forward, the way it travels.
    painter.translate(22, 27);
    painter.rotate(-9);
    QPainterPath dome;
    dome.moveTo(-9, 0);
    // arcTo starts at 180 degrees and sweeps -180, tracing the upper half of an 18 by 20 ellipse
    // centred on the origin, which closeSubpath seals into the dome.
    dome.arcTo(QRectF(-9, -10, 18, 20), 180, -180);
    dome.closeSubpath();
    painter.setPen(OutlinePen(1.3));
    painter.setBrush(kScreen.lighter(120));
    painter.drawPath(dome);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGreen);
    painter.drawEllipse(QPointF(-1, -3), 3.6, 3.6);
    painter.setBrush(kInk);
    painter.drawEllipse(QPointF(-2.4, -3.6), 0.9, 1.2);
    painter.drawEllipse(QPointF(0.2, -3.6), 0.9, 1.2);

    // Gradient coordinates are in the rotated frame, so the shading runs across the saucer's own
    // thickness.
    QLinearGradient metal(0, -6, 0, 6);
    metal.setColorAt(0, QColor(214, 220, 232));
    metal.setColorAt(1, QColor(140, 150, 170));
    painter.setPen(OutlinePen(1.4));
    painter.setBrush(metal);
    painter.drawEllipse(QPointF(0, 2), 19, 6);
    // Five lights 6 apart, from x = -12 to x = 12, along the saucer's rim.
    const QColor lights[] = {kYellow, kRed, kGreen, kRed, kYellow};
    for (int light = 0; light < 5; ++light) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(lights[light]);
        painter.drawEllipse(QPointF(-12 + light * 6, 3.5), 1.5, 1.5);
    }
    painter.restore();
}

void DrawHills(QPainter& painter, const QSize& size, int variant) {
    // The variant indexes the theme table unchecked, so it must lie from 0 to kHillsVariants - 1.
    const HillsTheme& theme = HillsThemes()[static_cast<std::size_t>(variant)];
    const QRectF area(QPointF(0, 0), size);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, theme.skyTop);
    // The gradient's last stop is at 0.75 of the height; below that the sky stays skyBottom under
    // Qt's default pad spread.
    sky.setColorAt(0.75, theme.skyBottom);
    painter.fillRect(area, sky);

    // Worked case: variant 0 on 720x202 puts the sun at (561.6, 60.6).
    const QPointF sunAt(theme.sunAt.x() * size.width(), theme.sunAt.y() * size.height());
    QRadialGradient glow(sunAt, 60);
    glow.setColorAt(0, theme.sun);
    // Solid out to 35% of the 60-pixel radius, 21 pixels, then fading to the same colour with zero
    // alpha at the rim.
    glow.setColorAt(0.35, theme.sun);
    glow.setColorAt(1, QColor(theme.sun.red(), theme.sun.green(), theme.sun.blue(), 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(sunAt, 60, 60);

    // The seed and the cloud positions move with the variant, so each backdrop gets its own ridges
    // and clouds: the first cloud sits at 15% of the width for variant 0 and at 70% for variant 5.
    const qreal seed = variant * 1.37;
    DrawCloud(painter, QPointF(size.width() * (0.15 + 0.11 * variant), 40), 1.0);
    DrawCloud(painter, QPointF(size.width() * (0.55 + 0.07 * variant), 28), 0.7);

    // Far ridges sit higher with larger swings; drawing far to near lets each nearer ridge cover
    // the one behind. The pen is still off from the sun glow, so ridges have no outline.
    const qreal bases[] = {0.50, 0.64, 0.80};
    const qreal amplitudes[] = {22, 18, 14};
    for (int layer = 0; layer < 3; ++layer) {
        painter.setBrush(theme.ridges[static_cast<std::size_t>(layer)]);
        painter.drawPath(Ridge(size, bases[layer], amplitudes[layer], seed + layer * 2.3));
    }
    // A cream veil keeps the landscape in the background of the graphs drawn on top of it.
    painter.fillRect(area, QColor(kKey.red(), kKey.green(), kKey.blue(), 80));
}

void DrawSplashLogo(QPainter& painter, const QSize& size) {
    // Bar motif on the left with a navy trend line; the name is then drawn twice, first shifted 3
    // pixels down and right in translucent ink as a shadow, then in dark green on top.
    DrawBarMotif(painter, QRectF(40, 28, 100, 94), {0.34, 0.55, 0.45, 0.74, 0.62, 0.92}, kGreen, kDarkGreen,
                 kNavy);

    painter.setFont(PictureFont(80, true));
    const QRectF nameBox(170, 4, size.width() - 190, 100);
    painter.setPen(QColor(52, 56, 72, 45));
    painter.drawText(nameBox.translated(3, 3), Qt::AlignLeft | Qt::AlignBottom, kProductName);
    painter.setPen(kDarkGreen);
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignBottom, kProductName);

    painter.setFont(PictureFont(26, false));
    painter.setPen(kNavy);
    painter.drawText(QRectF(176, 104, size.width() - 196, 34), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("System Monitor"));

    // The rule is solid green between 20% and 80% of its length and fades to transparent at both
    // ends.
    QLinearGradient rule(30, 0, size.width() - 30, 0);
    rule.setColorAt(0, QColor(kGreen.red(), kGreen.green(), kGreen.blue(), 0));
    rule.setColorAt(0.2, kGreen);
    rule.setColorAt(0.8, kGreen);
    rule.setColorAt(1, QColor(kGreen.red(), kGreen.green(), kGreen.blue(), 0));
    painter.fillRect(QRectF(30, size.height() - 6, size.width() - 60, 2.5), rule);
}

void DrawAboutBanner(QPainter& painter, const QSize& size) {
    QLinearGradient band(0, 0, size.width(), 0);
    band.setColorAt(0, kDarkGreen);
    band.setColorAt(1, kGreen);
    painter.fillRect(QRectF(QPointF(0, 0), size), band);
    painter.fillRect(QRectF(0, size.height() - 3, size.width(), 3), kDarkGreen.darker(130));

    // Bars in translucent white and cream over the green band, with a transparent trend colour so
    // no line is drawn.
    DrawBarMotif(painter, QRectF(20, 18, 56, 56), {0.4, 0.7, 0.55, 0.95}, QColor(255, 255, 255, 235),
                 QColor(255, 251, 240, 170), QColor(0, 0, 0, 0));
    painter.setFont(PictureFont(46, true));
    painter.setPen(kPaper);
    painter.drawText(QRectF(92, 2, size.width() - 100, 62), Qt::AlignLeft | Qt::AlignBottom, kProductName);
    painter.setFont(PictureFont(14, false));
    painter.setPen(kKey);
    painter.drawText(QRectF(95, 62, size.width() - 100, 22), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("System Monitor"));
}

void DrawTitle(QPainter& painter, const QSize& size) {
    DrawBarMotif(painter, QRectF(6, 8, 26, 25), {0.45, 0.75, 0.6, 1.0}, kGreen, kDarkGreen,
                 QColor(0, 0, 0, 0));
    // Upper-case name with 2.5 pixels of extra spacing between letters, vertically centred to the
    // right of the bar motif.
    QFont font = PictureFont(27, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    painter.setFont(font);
    painter.setPen(kDarkGreen);
    painter.drawText(QRectF(40, 0, size.width() - 40, size.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     kProductName.toUpper());
}

// White bird body, a lighter wing, and an eye in the background colour so it reads as a hole.
void DrawBirdBadge(QPainter& painter, const QSize&) {
    const QColor sky(40, 156, 236);
    DrawBadgeBackground(painter, sky);
    QPainterPath body;
    body.moveTo(4.5, 12.5);
    body.cubicTo(8.0, 15.0, 11.0, 14.5, 14.0, 15.0);
    body.cubicTo(15.0, 11.0, 18.0, 8.5, 21.5, 8.5);
    body.cubicTo(24.0, 8.5, 25.5, 9.5, 26.5, 10.5);
    body.lineTo(29.0, 11.0);
    body.lineTo(26.8, 12.8);
    body.cubicTo(27.0, 20.0, 21.0, 25.0, 14.0, 25.0);
    body.cubicTo(9.0, 25.0, 5.5, 22.0, 4.5, 19.5);
    body.cubicTo(6.0, 20.0, 7.5, 20.0, 9.0, 19.5);
    body.cubicTo(6.5, 18.0, 5.0, 15.5, 4.5, 12.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPaper);
    painter.drawPath(body);
    QPainterPath wing;
    wing.moveTo(9.5, 16.5);
    wing.cubicTo(12.5, 13.0, 17.0, 13.5, 20.0, 16.5);
    wing.cubicTo(16.0, 20.5, 12.0, 20.0, 9.5, 16.5);
    painter.setBrush(sky.lighter(140));
    painter.drawPath(wing);
    painter.setBrush(sky);
    painter.drawEllipse(QPointF(22.5, 11.5), 1.1, 1.1);
}

void DrawCameraBadge(QPainter& painter, const QSize&) {
    // The gradient runs diagonally from the bottom-left corner to the top-right corner.
    QLinearGradient warm(0, 32, 32, 0);
    warm.setColorAt(0, QColor(246, 168, 48));
    warm.setColorAt(0.5, QColor(226, 60, 110));
    warm.setColorAt(1, QColor(132, 64, 196));
    DrawBadgeBackground(painter, warm);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPaper);
    painter.drawRoundedRect(QRectF(5.5, 10.5, 21, 14), 3, 3);
    painter.drawRoundedRect(QRectF(10.5, 7.5, 8, 4), 1.2, 1.2);
    painter.setBrush(QColor(186, 62, 124));
    // Concentric discs build the lens: coloured, white, then coloured again; the last small disc
    // sits at the top right of the body.
    painter.drawEllipse(QPointF(16, 17.5), 5.2, 5.2);
    painter.setBrush(kPaper);
    painter.drawEllipse(QPointF(16, 17.5), 3.2, 3.2);
    painter.setBrush(QColor(186, 62, 124));
    painter.drawEllipse(QPointF(16, 17.5), 1.8, 1.8);
    painter.drawEllipse(QPointF(23.5, 13.3), 1.0, 1.0);
}

void DrawLetterBadge(QPainter& painter, const QSize&) {
    DrawBadgeBackground(painter, QColor(60, 90, 154));
    painter.setFont(PictureFont(26, true));
    painter.setPen(kPaper);
    painter.drawText(QRectF(4, 3, 26, 31), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("f"));
}

void DrawTestCard(QPainter& painter, const QSize& size) {
    const QRectF area(QPointF(0, 0), size);
    const QPointF center = area.center();
    QConicalGradient hues(center, 0);
    // Seven stops around the wheel: step 6 gives (6 * 60) % 360 = 0, the same hue as step 0, so
    // the wheel closes without a seam.
    for (int step = 0; step <= 6; ++step) {
        hues.setColorAt(step / 6.0, QColor::fromHsv((step * 60) % 360, 220, 245));
    }
    painter.fillRect(area, hues);
    // The white fade has a radius of 0.55 of the width, 140.8 for 256, and reaches zero alpha at
    // 60% of that.
    QRadialGradient fade(center, size.width() * 0.55);
    fade.setColorAt(0, QColor(255, 255, 255, 230));
    fade.setColorAt(0.6, QColor(255, 255, 255, 0));
    painter.fillRect(area, fade);

    // Corner checkers and rings give the copy sharp edges, so a damaged copy is easy to see.
    const int cell = 8;
    // A 4x4 board of 8-pixel cells, 32 pixels square, is painted into each corner; cells whose row
    // plus column is even are ink, so each board starts with ink at its top-left.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QColor ink = (row + column) % 2 == 0 ? kInk : kPaper;
            for (const QPointF corner :
                 {QPointF(0, 0), QPointF(size.width() - 4 * cell, 0), QPointF(0, size.height() - 4 * cell),
                  QPointF(size.width() - 4 * cell, size.height() - 4 * cell)}) {
                painter.fillRect(QRectF(corner.x() + column * cell, corner.y() + row * cell, cell, cell),
                                 ink);
            }
        }
    }
    painter.setBrush(Qt::NoBrush);
    // Rings of radius 22, 44, 66 and 88, 2 pixels wide, odd rings maroon and even rings navy.
    for (int ring = 1; ring <= 4; ++ring) {
        painter.setPen(QPen(ring % 2 == 0 ? kNavy : kMaroon, 2));
        painter.drawEllipse(center, ring * 22.0, ring * 22.0);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGreen);
    painter.drawEllipse(center, 14, 14);
    painter.setFont(PictureFont(18, true));
    painter.setPen(kNavy);
    // Name centred in a 30-pixel band that starts 40 pixels above the bottom.
    painter.drawText(QRectF(0, size.height() - 40, size.width(), 30), Qt::AlignCenter, kProductName);
}

}  // namespace korvane::assets
