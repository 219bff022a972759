#include "ui/SuperEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <algorithm>
#include <utility>

#include "ui/FormColours.h"

namespace korvane {

namespace {

static_assert(static_cast<int>(TSuperEdit::nuFalse) == static_cast<int>(TNumericType::nuFalse));
static_assert(static_cast<int>(TSuperEdit::nuInteger) == static_cast<int>(TNumericType::nuInteger));
static_assert(static_cast<int>(TSuperEdit::nuFloat) == static_cast<int>(TNumericType::nuFloat));

NumberSeparators SystemSeparators() {
    const QLocale locale = QLocale::system();
    return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

}  // namespace

FocusBackground::FocusBackground(QList<QPalette::ColorRole> roles) : roles_(std::move(roles)) {}

void FocusBackground::Paint(QWidget& control, const QColor& colour) const {
    QPalette palette = control.palette();
    for (const QPalette::ColorRole role : roles_) palette.setColor(role, colour);
    control.setPalette(palette);
}

void FocusBackground::Enter(QWidget& control, const QColor& colour, bool change) {
    if (entered_) return;
    entered_ = true;
    saved_.clear();
    if (!change) return;
    for (const QPalette::ColorRole role : roles_) saved_.append(control.palette().color(role));
    Paint(control, colour);
}

bool FocusBackground::Leave(QWidget& control, Qt::FocusReason reason) {
    if (!entered_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    entered_ = false;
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
    if (characters.size() != 1 || characters.front() < 0x20 || characters.front() == 0x7F)
        return std::nullopt;
    return static_cast<char32_t>(characters.front());
}

KeyVerdict JudgeKey(EditTyping& typing, const QLineEdit& edit, const QKeyEvent& event) {
    const std::optional<char32_t> key = TypedCharacter(event);
    if (!key) return {};
    const QString text = edit.text();
    const auto caret = static_cast<std::size_t>(text.left(edit.cursorPosition()).toUcs4().size());
    const bool wholeTextSelected = edit.selectedText().size() == text.size();
    const std::optional<char32_t> passed =
        typing.KeyTyped(text.toStdString(), caret, wholeTextSelected, *key);
    KeyVerdict verdict;
    verdict.Dropped = !passed;
    verdict.Enter = *key == EnterKey;
    if (passed && *passed != *key) verdict.Replacement = QString::fromUcs4(&*passed, 1);
    return verdict;
}

TSuperEdit::TSuperEdit(QWidget* parent)
    : QLineEdit(parent), backColorOnEnter_(ToQColor(InputBackColorOnEnter)) {
    background_.Paint(*this, ToQColor(InputBackColor));
}

TSuperEdit::TNumericType TSuperEdit::onlyNumbers() const {
    return static_cast<TNumericType>(typing_.Options().OnlyNumbers);
}

void TSuperEdit::setOnlyNumbers(TNumericType type) {
    typing_.Options().OnlyNumbers = static_cast<korvane::TNumericType>(type);
}

void TSuperEdit::setNumberOfDigitsAfterDecimal(int digits) {
    typing_.Options().NumberOfDigitsAfterDecimal = std::clamp(digits, 0, 255);
}

void TSuperEdit::keyPressEvent(QKeyEvent* event) {
    const KeyVerdict verdict = JudgeKey(typing_, *this, *event);
    if (verdict.Dropped) {
        event->accept();
        return;
    }
    // The focus moves first and Enter still reaches the edit, which reports it as returnPressed.
    if (verdict.Enter && moveFocus_) focusNextChild();
    if (verdict.Replacement.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent capital(event->type(), event->key(), event->modifiers(), verdict.Replacement,
                      event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QLineEdit::keyPressEvent(&capital);
    event->setAccepted(capital.isAccepted());
}

void TSuperEdit::focusInEvent(QFocusEvent* event) {
    background_.Enter(*this, backColorOnEnter_, backColorChangeOnEnter_);
    QLineEdit::focusInEvent(event);
}

void TSuperEdit::focusOutEvent(QFocusEvent* event) {
    if (background_.Leave(*this, event->reason()) &&
        typing_.Options().OnlyNumbers != korvane::TNumericType::nuFalse) {
        const std::string normal =
            NormaliseNumberText(typing_.Options().OnlyNumbers, typing_.Options().NumberOfDigitsAfterDecimal,
                                text().toStdString(), SystemSeparators());
        const QString normalText = QString::fromStdString(normal);
        if (normalText != text()) setText(normalText);
    }
    QLineEdit::focusOutEvent(event);
}

// Selecting after the edit's own handling keeps its caret placement from undoing the selection.
void TSuperEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    SelectAllIfAsked();
}

void TSuperEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    SelectAllIfAsked();
}

void TSuperEdit::SelectAllIfAsked() {
    if (selectAllOnClick_ && !text().isEmpty()) selectAll();
}

}  // namespace korvane
