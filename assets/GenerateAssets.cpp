// Draws every picture and synthesises every sound of the program folder at build time, so the
// repository holds no binary assets.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <string>

#include "PictureTable.h"
#include "SoundTable.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    // Text needs a font database, which only exists with a GUI application; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const char* sub : {"pic", "wav", "test"}) {
        if (!QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(sub))) {
            std::fprintf(stderr, "cannot create %s/%s\n", argv[1], sub);
            return 1;
        }
    }

    QString pictureError;
    if (!korvane::assets::WritePictures(folder, pictureError)) {
        std::fprintf(stderr, "%s\n", qPrintable(pictureError));
        return 1;
    }
    std::string soundError;
    if (!korvane::assets::WriteSounds(folder.toStdString() + "/wav", soundError)) {
        std::fprintf(stderr, "%s\n", soundError.c_str());
        return 1;
    }
    return 0;
}
