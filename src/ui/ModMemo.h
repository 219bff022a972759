/*
 * Declares a plain-text box that changes its background while it has the focus. Its two Qt
 * properties, the focus colour and whether to use it, are plain fields read by the focus handlers.
 * Painting the colour and undoing it are left to the FocusBackground member, which both handlers
 * share.
 */
#pragma once

#include <QColor>
#include <QPlainTextEdit>

#include "ui/InputFocus.h"

class QFocusEvent;

namespace korvane {

// A multi-line text box with a focus colour.
class TModMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QColor backColorOnEnter READ backColorOnEnter WRITE setBackColorOnEnter)
    Q_PROPERTY(bool backColorChangeOnEnter READ backColorChangeOnEnter WRITE setBackColorChangeOnEnter)

public:
    explicit TModMemo(QWidget* parent = nullptr);

    QColor backColorOnEnter() const { return backColorOnEnter_; }
    void setBackColorOnEnter(const QColor& colour) { backColorOnEnter_ = colour; }
    bool backColorChangeOnEnter() const { return backColorChangeOnEnter_; }
    void setBackColorChangeOnEnter(bool change) { backColorChangeOnEnter_ = change; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    FocusBackground background_;
    QColor backColorOnEnter_;
    bool backColorChangeOnEnter_ = true;
};

}  // namespace korvane
