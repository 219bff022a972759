/*
 * Gives the multi-line box the input background when it is built, switches to backColorOnEnter_ on
 * focus in and hands leaving to background_, then passes each event on to QPlainTextEdit.
 */
#include "ui/ModMemo.h"

#include <QFocusEvent>

#include "ui/FormColours.h"

namespace korvane {

TModMemo::TModMemo(QWidget* parent)
    : QPlainTextEdit(parent), backColorOnEnter_(ToQColor(InputBackColorOnEnter)) {
    background_.Paint(*this, ToQColor(InputBackColor));
}

void TModMemo::focusInEvent(QFocusEvent* event) {
    background_.Enter(*this, backColorOnEnter_, backColorChangeOnEnter_);
    QPlainTextEdit::focusInEvent(event);
}

void TModMemo::focusOutEvent(QFocusEvent* event) {
    background_.Leave(*this, event->reason());
    QPlainTextEdit::focusOutEvent(event);
}

}  // namespace korvane
