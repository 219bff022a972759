/*
 * Binds the number-typing options of an edit box to Designer properties and normalises a number
 * box's text when focus leaves it. The constructor reads the system locale's separators once, and
 * Left hands them, with the numeric type and digit count, to NormaliseNumberText.
 */
#include "ui/SuperEdit.h"

#include <QLocale>
#include <algorithm>

namespace korvane {

namespace {

// The casts between the Designer enumeration and the core one rely on equal values; these checks
// stop the build if the two drift apart.
static_assert(static_cast<int>(TSuperEdit::nuFalse) == static_cast<int>(TNumericType::nuFalse));
static_assert(static_cast<int>(TSuperEdit::nuInteger) == static_cast<int>(TNumericType::nuInteger));
static_assert(static_cast<int>(TSuperEdit::nuFloat) == static_cast<int>(TNumericType::nuFloat));

NumberSeparators SystemSeparators() {
    const QLocale locale = QLocale::system();
    return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

}  // namespace

TSuperEdit::TSuperEdit(QWidget* parent) : TModEdit(parent), separators_(SystemSeparators()) {
    // The box types the separator it reads and writes on leaving: one separator per box.
    const QList<uint> decimal = QString::fromStdString(separators_.Decimal).toUcs4();
    // Only a one-character separator can be typed as a key, so a longer one leaves the typing
    // option at its default.
    if (decimal.size() == 1) typing_.Options().DecimalSeparator = static_cast<char32_t>(decimal.front());
}

TSuperEdit::TNumericType TSuperEdit::onlyNumbers() const {
    return static_cast<TNumericType>(typing_.Options().OnlyNumbers);
}

void TSuperEdit::setOnlyNumbers(TNumericType type) {
    typing_.Options().OnlyNumbers = static_cast<korvane::TNumericType>(type);
}

void TSuperEdit::setNumberOfDigitsAfterDecimal(int digits) {
    // e.g. 300 becomes 255 and -1 becomes 0.
    typing_.Options().NumberOfDigitsAfterDecimal = std::clamp(digits, 0, 255);
}

void TSuperEdit::Left() {
    const auto type = typing_.Options().OnlyNumbers;
    if (type == korvane::TNumericType::nuFalse) return;
    const QString normal = QString::fromStdString(NormaliseNumberText(
        type, typing_.Options().NumberOfDigitsAfterDecimal, text().toStdString(), separators_));
    // Unchanged text is not set again, so leaving a box that is already normal leaves its text
    // alone.
    if (normal != text()) setText(normal);
}

}  // namespace korvane
