/*
 * Keeps an input control's focus colour and turns key presses into what the typing rules judge.
 * FocusBackground saves the colours of its roles on Enter, paints the focus colour, and puts the
 * saved colours back on a real Leave, with entered_ pairing each Leave with one Enter.
 * TypedCharacter maps a key event to one character, and JudgeKey passes it to EditTyping::KeyTyped
 * with the edit's text, caret and selection, then packs the result into a KeyVerdict.
 */
#include "ui/InputFocus.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <utility>

namespace korvane {

FocusBackground::FocusBackground(QList<QPalette::ColorRole> roles) : roles_(std::move(roles)) {}

void FocusBackground::Paint(QWidget& control, const QColor& colour) const {
    QPalette palette = control.palette();
    for (const QPalette::ColorRole role : roles_) palette.setColor(role, colour);
    control.setPalette(palette);
}

void FocusBackground::Enter(QWidget& control, const QColor& colour, bool change) {
    // A second focus-in without a real leave, such as after the window comes back from the
    // background, keeps the colours saved the first time instead of saving the focus colour.
    if (entered_) return;
    entered_ = true;
    saved_.clear();
    // With change off nothing is saved, so the matching Leave restores nothing.
    if (!change) return;
    for (const QPalette::ColorRole role : roles_) saved_.append(control.palette().color(role));
    Paint(control, colour);
}

bool FocusBackground::Leave(QWidget& control, Qt::FocusReason reason) {
    // Leaving for the background or a popup keeps entered_ set, so the colour stays and the next
    // Enter is skipped.
    if (!entered_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    entered_ = false;
    // The sizes match only when Enter saved colours, that is when change was set.
    if (saved_.size() == roles_.size()) {
        QPalette palette = control.palette();
        for (qsizetype i = 0; i < roles_.size(); ++i) palette.setColor(roles_[i], saved_[i]);
        control.setPalette(palette);
    }
    saved_.clear();
    return true;
}

std::optional<char32_t> TypedCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Backspace) return BackspaceKey;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return EnterKey;
    // Ctrl with Alt is AltGr on some keyboards, which types characters.
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if ((modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !(modifiers & Qt::AltModifier)) {
        return std::nullopt;
    }
    const QList<uint> characters = event.text().toUcs4();
    // Exactly one code point that is not a control character: empty or multi-character texts and,
    // for example, Tab give nothing.
    if (characters.size() != 1 || characters.front() < 0x20 || characters.front() == 0x7F)
        return std::nullopt;
    return static_cast<char32_t>(characters.front());
}

KeyVerdict JudgeKey(EditTyping& typing, const QLineEdit& edit, const QKeyEvent& event) {
    const std::optional<char32_t> key = TypedCharacter(event);
    if (!key) return {};
    const QString text = edit.text();
    // Counted in code points, as KeyTyped expects: for text "a😀b" with the cursor at UTF-16
    // position 3, caret is 2.
    const auto caret = static_cast<std::size_t>(text.left(edit.cursorPosition()).toUcs4().size());
    // Also true for an empty text with no selection, since both sizes are 0.
    const bool wholeTextSelected = edit.selectedText().size() == text.size();
    const std::optional<char32_t> passed =
        typing.KeyTyped(text.toStdString(), caret, wholeTextSelected, *key);
    KeyVerdict verdict;
    verdict.Dropped = !passed;
    verdict.Enter = *key == EnterKey;
    // Set whenever KeyTyped changed the key, for example 'a' to 'A', or a comma to a float box's
    // own separator.
    if (passed && *passed != *key) verdict.Replacement = QString::fromUcs4(&*passed, 1);
    return verdict;
}

}  // namespace korvane
