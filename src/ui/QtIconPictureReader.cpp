/*
 * Turns icon bytes of any format Qt can read into PNG bytes. PngOf first tries the bytes as SVG,
 * drawn on a transparent background into the IconSidePixels square. If that fails, it falls back
 * to Qt's image readers with a decode limit and shrinks anything larger than the square. The
 * resulting image is then encoded as PNG in memory.
 */
#include "ui/QtIconPictureReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace korvane {
namespace {

// An icon never needs more memory than this to be decoded; a picture whose header claims more is
// refused before anything is allocated.
constexpr int DecodeLimitMegabytes = 16;

QImage DrawSvg(const QByteArray& bytes) {
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid()) return {};
    QSize size = renderer.defaultSize();
    // An SVG with no size of its own is drawn filling the whole square.
    if (size.isEmpty()) size = QSize(IconSidePixels, IconSidePixels);
    // scale enlarges as well as shrinks while keeping the aspect ratio: with a side of 32, a
    // 100x50 SVG becomes 32x16, and so does a 10x5 one.
    size.scale(IconSidePixels, IconSidePixels, Qt::KeepAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QImage ReadImage(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(DecodeLimitMegabytes);
    QImage image = reader.read();
    if (image.isNull()) return {};
    // Only larger pictures are shrunk; a smaller one keeps its size, unlike an SVG, which is
    // scaled up to fill the square.
    if (image.width() > IconSidePixels || image.height() > IconSidePixels)
        image = image.scaled(IconSidePixels, IconSidePixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace

std::optional<std::string> QtIconPictureReader::PngOf(std::string_view picture) {
    const QByteArray bytes(picture.data(), static_cast<qsizetype>(picture.size()));
    QImage image = DrawSvg(bytes);
    // Bytes that are not valid SVG give a null image, so every other format reaches the image
    // readers.
    if (image.isNull()) image = ReadImage(bytes);
    if (image.isNull()) return std::nullopt;
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    // A picture that cannot be encoded as PNG gives none, the same as one that cannot be read.
    if (!image.save(&out, "PNG")) return std::nullopt;
    return std::string(png.constData(), static_cast<std::size_t>(png.size()));
}

}  // namespace korvane
