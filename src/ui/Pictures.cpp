/*
 * Loads pictures from a folder when they are first asked for, keeps each under its file name, and
 * puts them on labels without setting a pixmap the label already shows.
 */
#include "ui/Pictures.h"

#include <QBitmap>
#include <QImage>
#include <QLabel>

#include "common/Utf8Path.h"

namespace korvane {

const QPixmap& TPictureCache::Get(const std::string& file) {
    // The returned reference points into the map, and unordered_map keeps references to its
    // elements valid across later insertions, so callers may hold on to it.
    if (auto found = pictures_.find(file); found != pictures_.end()) return found->second;
    const std::filesystem::path path = folder_ / PathFromUtf8(file);
    const QImage picture(QString::fromStdString(Utf8FromPath(path)));
    QPixmap pixmap;
    if (!picture.isNull()) {
        pixmap = QPixmap::fromImage(picture);
        if (path.extension() == ".bmp" && !picture.hasAlphaChannel()) {
            const QRgb key = picture.pixel(0, picture.height() - 1);
            pixmap.setMask(QBitmap::fromImage(picture.createMaskFromColor(key, Qt::MaskInColor)));
        }
    }
    // A failed read is stored too, as a null pixmap, so a missing file is tried only once for each
    // cache.
    return pictures_.emplace(file, std::move(pixmap)).first->second;
}

bool ShowPicture(QLabel& image, const QPixmap& picture) {
    if (picture.isNull()) return false;
    // Comparing cache keys skips setPixmap when the label already holds this same pixmap.
    if (image.pixmap().cacheKey() != picture.cacheKey()) image.setPixmap(picture);
    return true;
}

void ClearPicture(QLabel& image) { image.setPixmap(QPixmap()); }

}  // namespace korvane
