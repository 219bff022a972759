// Draws the program's icon into an icon theme folder at build time, for the menu entry.
#include <QGuiApplication>
#include <cstdio>

#include "DesktopIcons.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <icon theme folder> <icon name>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QString error;
    if (!korvane::assets::WriteDesktopIcons(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                            error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
