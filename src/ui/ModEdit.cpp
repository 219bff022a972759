/*
 * A line edit that filters and capitalises typing through JudgeKey, shows a focus colour through
 * FocusBackground, and can select its whole text on a click. A dropped key is accepted and goes no
 * further; a changed key is sent to the base as a copy of the event carrying the replacement text.
 */
#include "ui/ModEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/FormColours.h"

namespace korvane {

TModEdit::TModEdit(QWidget* parent) : QLineEdit(parent), backColorOnEnter_(ToQColor(InputBackColorOnEnter)) {
    background_.Paint(*this, ToQColor(InputBackColor));
}

void TModEdit::keyPressEvent(QKeyEvent* event) {
    const KeyVerdict verdict = JudgeKey(typing_, *this, *event);
    if (verdict.Dropped) {
        event->accept();
        return;
    }
    // The focus moves first and Enter still reaches the edit, which reports it as returnPressed.
    if (verdict.Enter && MovesFocusOnEnter()) focusNextChild();
    if (verdict.Replacement.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The copy keeps the key code, modifiers and repeat data, so only the inserted text differs.
    QKeyEvent capital(event->type(), event->key(), event->modifiers(), verdict.Replacement,
                      event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QLineEdit::keyPressEvent(&capital);
    // Passes the base's acceptance back to the real event.
    event->setAccepted(capital.isAccepted());
}

void TModEdit::focusInEvent(QFocusEvent* event) {
    background_.Enter(*this, backColorOnEnter_, backColorChangeOnEnter_);
    QLineEdit::focusInEvent(event);
}

void TModEdit::focusOutEvent(QFocusEvent* event) {
    // Left runs only on a real leave, not when the window goes to the background or a popup opens.
    if (background_.Leave(*this, event->reason())) Left();
    QLineEdit::focusOutEvent(event);
}

// Selecting after the edit's own handling keeps its caret placement from undoing the selection.
void TModEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    SelectAllIfAsked();
}

void TModEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    SelectAllIfAsked();
}

void TModEdit::SelectAllIfAsked() {
    // An empty text has nothing to select.
    if (selectAllOnClick_ && !text().isEmpty()) selectAll();
}

}  // namespace korvane
