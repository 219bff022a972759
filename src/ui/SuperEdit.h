#pragma once

#include <QColor>
#include <QLineEdit>
#include <QList>
#include <QPalette>
#include <QString>
#include <optional>

#include "ui/InputRules.h"

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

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

// An edit box with a focus colour, Enter moving to the next control, number filters and capitals.
class TSuperEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor backColorOnEnter READ backColorOnEnter WRITE setBackColorOnEnter)
    Q_PROPERTY(bool backColorChangeOnEnter READ backColorChangeOnEnter WRITE setBackColorChangeOnEnter)
    Q_PROPERTY(bool nameFormat READ nameFormat WRITE setNameFormat)
    Q_PROPERTY(bool bigInitLetter READ bigInitLetter WRITE setBigInitLetter)
    Q_PROPERTY(bool selectAllOnClick READ selectAllOnClick WRITE setSelectAllOnClick)
    Q_PROPERTY(TNumericType onlyNumbers READ onlyNumbers WRITE setOnlyNumbers)
    Q_PROPERTY(
        int numberOfDigitsAfterDecimal READ numberOfDigitsAfterDecimal WRITE setNumberOfDigitsAfterDecimal)
    Q_PROPERTY(bool moveFocus READ moveFocus WRITE setMoveFocus)

public:
    // The same values as korvane::TNumericType, here so that Designer and uic know them.
    enum TNumericType { nuFalse, nuInteger, nuFloat };
    Q_ENUM(TNumericType)

    explicit TSuperEdit(QWidget* parent = nullptr);

    QColor backColorOnEnter() const { return backColorOnEnter_; }
    void setBackColorOnEnter(const QColor& colour) { backColorOnEnter_ = colour; }
    bool backColorChangeOnEnter() const { return backColorChangeOnEnter_; }
    void setBackColorChangeOnEnter(bool change) { backColorChangeOnEnter_ = change; }
    bool nameFormat() const { return typing_.Options().NameFormat; }
    void setNameFormat(bool on) { typing_.Options().NameFormat = on; }
    bool bigInitLetter() const { return typing_.Options().BigInitLetter; }
    void setBigInitLetter(bool on) { typing_.Options().BigInitLetter = on; }
    bool selectAllOnClick() const { return selectAllOnClick_; }
    void setSelectAllOnClick(bool on) { selectAllOnClick_ = on; }
    TNumericType onlyNumbers() const;
    void setOnlyNumbers(TNumericType type);
    int numberOfDigitsAfterDecimal() const { return typing_.Options().NumberOfDigitsAfterDecimal; }
    // Kept within 0 to 255: the setting is a byte in the window definitions.
    void setNumberOfDigitsAfterDecimal(int digits);
    bool moveFocus() const { return moveFocus_; }
    void setMoveFocus(bool on) { moveFocus_ = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SelectAllIfAsked();

    EditTyping typing_;
    FocusBackground background_;
    QColor backColorOnEnter_;
    bool backColorChangeOnEnter_ = true;
    bool selectAllOnClick_ = false;
    bool moveFocus_ = true;
};

}  // namespace korvane
