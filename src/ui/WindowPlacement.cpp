/*
 * Places windows on the available area of a monitor, taken from the reference widget's screen or
 * else the primary one; when no screen is found, neither function moves the window.
 */
#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ui/ScreenRect.h"

namespace korvane {
namespace {

const QScreen* ScreenOf(const QWidget* reference) {
    return reference ? reference->screen() : QGuiApplication::primaryScreen();
}

ScreenRect Rect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

}  // namespace

void FillMonitorOf(QWidget& window, const QWidget* reference) {
    const QScreen* screen = ScreenOf(reference);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame (caption and borders) is part of what must fit.
    const QSize frame = window.frameGeometry().size() - window.size();
    window.move(area.topLeft());
    // e.g. an area of 1920 by 1040 and a frame adding 16 by 39 give a 1902 by 999 client, whose
    // frame ends 2 pixels short of each edge.
    window.resize(area.width() - 2 - frame.width(), area.height() - 2 - frame.height());
}

void CentreOn(QWidget& window, const QWidget* owner) {
    const QScreen* screen = ScreenOf(owner);
    if (!screen) return;
    const ScreenRect area = Rect(screen->availableGeometry());
    const ScreenRect around = owner ? Rect(owner->frameGeometry()) : area;
    const QSize size = window.frameGeometry().size();
    const ScreenRect place = CentredOn(around, size.width(), size.height(), area);
    window.move(place.Left, place.Top);
}

}  // namespace korvane
