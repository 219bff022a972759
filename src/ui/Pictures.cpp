#include "ui/Pictures.h"

#include <QBitmap>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace korvane {

bool LoadPicture(QLabel& image, const std::filesystem::path& file) {
    QImage picture(QString::fromStdString(file.string()));
    if (picture.isNull()) return false;
    QPixmap pixmap = QPixmap::fromImage(picture);
    if (file.extension() == ".bmp" && !picture.hasAlphaChannel()) {
        const QColor key = picture.pixelColor(0, picture.height() - 1);
        pixmap.setMask(QBitmap::fromImage(picture.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
    }
    image.setPixmap(pixmap);
    return true;
}

void ClearPicture(QLabel& image) { image.setPixmap(QPixmap()); }

}  // namespace korvane
