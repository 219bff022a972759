#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace korvane {

void FillMonitorOf(QWidget& window, const QWidget* reference) {
    const QScreen* screen = reference ? reference->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect monitor = screen->geometry();
    window.move(monitor.topLeft());
    window.resize(monitor.width() - 2, monitor.height() - 2);
}

}  // namespace korvane
