#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

namespace korvane::assets {

// Draws a picture onto a canvas of the given size that is already filled with the key colour.
using DrawFunction = std::function<void(QPainter&, const QSize&)>;

struct PictureEntry {
    QString path;  // inside the program folder; the suffix chooses the file format
    QSize size;
    DrawFunction draw;
};

// Every picture the program loads.
const std::vector<PictureEntry>& PictureEntries();

// The picture as it will be saved. Icons (.ico) keep a real alpha channel; every other format
// is opaque with the key colour behind the drawing. Text needs a QGuiApplication to exist.
QImage RenderPicture(const PictureEntry& entry);

// Renders and saves every picture under programFolder, whose pic/ and test/ folders must exist.
bool WritePictures(const QString& programFolder, QString& error);

}  // namespace korvane::assets
