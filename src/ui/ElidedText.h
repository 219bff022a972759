#pragma once

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace korvane {

// Shows a text on a label or a button. A text wider than the control shows its beginning and "…"
// with the whole text in the hint, ahead of the control's own hint; the cut follows the control's
// width as it changes. Control characters show as spaces, so a text holds to one line.
void SetElidedText(QLabel& label, const QString& text);
void SetElidedText(QAbstractButton& button, const QString& text);
// The control's own hint, shown alone while its text fits and after the text on its hint when not.
void SetElidedHint(QWidget& control, const QString& hint);

// The width a control's text may take: its contents less its frame, margins, indent or indicator.
int TextRoom(const QWidget& control);

}  // namespace korvane
