/*
 * Renders the program icon into a desktop icon theme: one transparent PNG per size in
 * kDesktopIconSizes, then one SVG. It stops at the first folder or file that fails and reports it
 * through error. Every output comes from the same 32-unit drawing, scaled by DrawScaled.
 */
#include "DesktopIcons.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "IconPictures.h"

namespace korvane::assets {
namespace {

// The icon is drawn on a 32-pixel canvas; other sizes scale the drawing, not its pixels.
constexpr int kDrawnSize = 32;

void DrawScaled(QPainter& painter, int size) {
    painter.setRenderHint(QPainter::Antialiasing);
    // The scale is size/32, so 16 px draws at 0.5 and 256 px at 8.
    painter.scale(qreal(size) / kDrawnSize, qreal(size) / kDrawnSize);
    DrawProgramIcon(painter, QSize(kDrawnSize, kDrawnSize));
}

bool MakeFolder(const QString& folder, QString& error) {
    // mkpath also returns true when the folder already exists.
    if (QDir().mkpath(folder)) return true;
    error = QStringLiteral("cannot create ") + folder;
    return false;
}

}  // namespace

bool WriteDesktopIcons(const QString& themeFolder, const QString& name, QString& error) {
    for (const int size : kDesktopIconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(themeFolder).arg(size);
        if (!MakeFolder(folder, error)) return false;
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            DrawScaled(painter, size);
        }
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!image.save(file, "PNG")) {
            error = QStringLiteral("cannot write ") + file;
            return false;
        }
    }
    const QString scalable = themeFolder + QStringLiteral("/scalable/apps");
    if (!MakeFolder(scalable, error)) return false;
    const QString file = scalable + QLatin1Char('/') + name + QStringLiteral(".svg");
    QSvgGenerator svg;
    svg.setFileName(file);
    // Size and view box both match the 32-unit drawing, so the SVG holds it at scale 1.
    svg.setSize(QSize(kDrawnSize, kDrawnSize));
    svg.setViewBox(QRect(0, 0, kDrawnSize, kDrawnSize));
    svg.setTitle(QStringLiteral("Korvane"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        error = QStringLiteral("cannot write ") + file;
        return false;
    }
    DrawScaled(painter, kDrawnSize);
    // end finishes the painter's output to the SVG generator.
    painter.end();
    return true;
}

}  // namespace korvane::assets
