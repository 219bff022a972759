#pragma once

#include <QList>
#include <QPalette>
#include <QString>
#include <optional>

#include "ui/InputRules.h"

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace korvane {

// The highlight of an input control while it is the focused control of its window. The window
// going to the background or a popup opening does not count as leaving, so the colour stays.
class FocusBackground {
public:
    explicit FocusBackground(QList<QPalette::ColorRole> roles = {QPalette::Base});

    // Paints the control's background roles with colour.
    void Paint(QWidget& control, const QColor& colour) const;
    // Switches to colour when change is set, remembering the colour it replaces.
    void Enter(QWidget& control, const QColor& colour, bool change);
    // Restores the remembered colour. Returns whether the control really left.
    bool Leave(QWidget& control, Qt::FocusReason reason);

private:
    QList<QPalette::ColorRole> roles_;
    QList<QColor> saved_;
    bool entered_ = false;
};

// The character a key press types as the typing rules see it, backspace and Enter included;
// nothing for keys that type nothing, such as arrows and shortcuts.
std::optional<char32_t> TypedCharacter(const QKeyEvent& event);

// What the typing rules of an edit box make of a key press.
struct KeyVerdict {
    bool Dropped = false;
    bool Enter = false;
    // The text to type instead of the event's own, when a letter became a capital.
    QString Replacement;
};

KeyVerdict JudgeKey(EditTyping& typing, const QLineEdit& edit, const QKeyEvent& event);

}  // namespace korvane
