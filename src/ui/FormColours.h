#pragma once

#include <QColor>
#include <QPalette>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include "common/Colour.h"

namespace korvane {

inline QColor ToQColor(Rgb colour) { return QColor(colour.R, colour.G, colour.B); }

inline void PaintCream(QWidget& window) {
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, ToQColor(colours::Cream));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

// The text colour of a label; set only when it changes, so an unchanged colour costs no repaint.
inline void SetTextColour(QWidget& widget, Rgb colour) {
    const QColor wanted = ToQColor(colour);
    if (widget.palette().color(QPalette::WindowText) == wanted) return;
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, wanted);
    widget.setPalette(palette);
}

// A style sheet, because the styles offer no property for the colour of the filled part.
inline void SetBarColour(QProgressBar& bar, Rgb colour) {
    bar.setStyleSheet(QStringLiteral("QProgressBar { border: none; background-color: rgb(230, 230, 230); }"
                                     "QProgressBar::chunk { background-color: rgb(%1, %2, %3); }")
                          .arg(colour.R)
                          .arg(colour.G)
                          .arg(colour.B));
}

}  // namespace korvane
