#pragma once

#include "ui/ModEdit.h"

namespace korvane {

// An edit box with a focus colour, Enter moving to the next control, number filters and capitals.
class TSuperEdit : public TModEdit {
    Q_OBJECT
    Q_PROPERTY(TNumericType onlyNumbers READ onlyNumbers WRITE setOnlyNumbers)
    Q_PROPERTY(
        int numberOfDigitsAfterDecimal READ numberOfDigitsAfterDecimal WRITE setNumberOfDigitsAfterDecimal)
    Q_PROPERTY(bool moveFocus READ moveFocus WRITE setMoveFocus)

public:
    // The same values as korvane::TNumericType, here so that Designer and uic know them.
    enum TNumericType { nuFalse, nuInteger, nuFloat };
    Q_ENUM(TNumericType)

    explicit TSuperEdit(QWidget* parent = nullptr);

    TNumericType onlyNumbers() const;
    void setOnlyNumbers(TNumericType type);
    int numberOfDigitsAfterDecimal() const { return typing_.Options().NumberOfDigitsAfterDecimal; }
    // Kept within 0 to 255: the setting is a byte in the window definitions.
    void setNumberOfDigitsAfterDecimal(int digits);
    bool moveFocus() const { return moveFocus_; }
    void setMoveFocus(bool on) { moveFocus_ = on; }

protected:
    bool MovesFocusOnEnter() const override { return moveFocus_; }
    // A number box leaves with its text normalised.
    void Left() override;

private:
    bool moveFocus_ = true;
    // The user's separators when the box was made.
    NumberSeparators separators_;
};

}  // namespace korvane
