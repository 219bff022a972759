#pragma once

#include <QColor>
#include <QComboBox>

#include "ui/InputFocus.h"

class QAbstractItemDelegate;
class QFocusEvent;
class QKeyEvent;

namespace korvane {

// A drop-down list with a focus colour, Enter moving to the next control, a text that typing
// cannot change, and a list style with a coloured, numbered box before each item.
class TModCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool onlyReadOnly READ onlyReadOnly WRITE setOnlyReadOnly)
    Q_PROPERTY(QColor backColorOnEnter READ backColorOnEnter WRITE setBackColorOnEnter)
    Q_PROPERTY(QColor backColorEnhancedList READ backColorEnhancedList WRITE setBackColorEnhancedList)
    Q_PROPERTY(bool backColorChangeOnEnter READ backColorChangeOnEnter WRITE setBackColorChangeOnEnter)
    Q_PROPERTY(bool enhancedList READ enhancedList WRITE setEnhancedList)
    Q_PROPERTY(bool enhancedListWithNumbers READ enhancedListWithNumbers WRITE setEnhancedListWithNumbers)
    Q_PROPERTY(bool moveFocus READ moveFocus WRITE setMoveFocus)

public:
    explicit TModCombo(QWidget* parent = nullptr);

    bool onlyReadOnly() const { return onlyReadOnly_; }
    void setOnlyReadOnly(bool on);
    QColor backColorOnEnter() const { return backColorOnEnter_; }
    void setBackColorOnEnter(const QColor& colour) { backColorOnEnter_ = colour; }
    QColor backColorEnhancedList() const { return backColorEnhancedList_; }
    void setBackColorEnhancedList(const QColor& colour);
    bool backColorChangeOnEnter() const { return backColorChangeOnEnter_; }
    void setBackColorChangeOnEnter(bool change) { backColorChangeOnEnter_ = change; }
    bool enhancedList() const { return enhancedDelegate_ != nullptr; }
    void setEnhancedList(bool on);
    bool enhancedListWithNumbers() const { return enhancedListWithNumbers_; }
    void setEnhancedListWithNumbers(bool on);
    bool moveFocus() const { return moveFocus_; }
    void setMoveFocus(bool on) { moveFocus_ = on; }

signals:
    // The list is about to open, by the mouse or by the keyboard: the moment to refill it.
    void DropDown();

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void KeepLineEditReadOnly();
    void RepaintList();

    FocusBackground background_{{QPalette::Base, QPalette::Button}};
    QAbstractItemDelegate* standardDelegate_ = nullptr;
    QAbstractItemDelegate* enhancedDelegate_ = nullptr;
    QColor backColorOnEnter_;
    QColor backColorEnhancedList_;
    bool onlyReadOnly_ = true;
    bool backColorChangeOnEnter_ = false;
    bool enhancedListWithNumbers_ = false;
    bool moveFocus_ = true;
};

}  // namespace korvane
