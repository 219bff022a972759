/*
 * Declares a single-line edit box whose focus colour, name capitalisation and click selection are
 * Qt properties, so a form can set them by name. The colour and click flags are fields of the
 * class, while the two capitalisation flags live only in the options of typing_, which the getters
 * and setters read and write directly. The key, focus and mouse handlers are overridden, and two
 * virtual hooks let a derived edit box change what Enter and leaving the box do.
 */
#pragma once

#include <QColor>
#include <QLineEdit>

#include "ui/InputFocus.h"

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

namespace korvane {

// An edit box with a focus colour and capitals for names; no number filter, Enter stays in the box.
class TModEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor backColorOnEnter READ backColorOnEnter WRITE setBackColorOnEnter)
    Q_PROPERTY(bool backColorChangeOnEnter READ backColorChangeOnEnter WRITE setBackColorChangeOnEnter)
    Q_PROPERTY(bool nameFormat READ nameFormat WRITE setNameFormat)
    Q_PROPERTY(bool bigInitLetter READ bigInitLetter WRITE setBigInitLetter)
    Q_PROPERTY(bool selectAllOnClick READ selectAllOnClick WRITE setSelectAllOnClick)

public:
    explicit TModEdit(QWidget* parent = nullptr);

    QColor backColorOnEnter() const { return backColorOnEnter_; }
    void setBackColorOnEnter(const QColor& colour) { backColorOnEnter_ = colour; }
    bool backColorChangeOnEnter() const { return backColorChangeOnEnter_; }
    void setBackColorChangeOnEnter(bool change) { backColorChangeOnEnter_ = change; }
    // No field of this class holds the capitalisation flags: both pairs of accessors go through
    // typing_.Options(), so typing_ keeps the only copy.
    bool nameFormat() const { return typing_.Options().NameFormat; }
    void setNameFormat(bool on) { typing_.Options().NameFormat = on; }
    bool bigInitLetter() const { return typing_.Options().BigInitLetter; }
    void setBigInitLetter(bool on) { typing_.Options().BigInitLetter = on; }
    bool selectAllOnClick() const { return selectAllOnClick_; }
    void setSelectAllOnClick(bool on) { selectAllOnClick_ = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // What an edit box built on this one adds: Enter moving the focus, a normalisation on leaving.
    virtual bool MovesFocusOnEnter() const { return false; }
    virtual void Left() {}

    // These members are protected rather than private, so a derived edit box reaches the same
    // typing options, focus background and flags.
    EditTyping typing_;
    FocusBackground background_;
    QColor backColorOnEnter_;
    // On by default, as in TModMemo, whose focusInEvent passes this flag together with
    // backColorOnEnter_ to background_.Enter.
    bool backColorChangeOnEnter_ = true;
    // Off by default; a form turns it on through the selectAllOnClick property.
    bool selectAllOnClick_ = false;

private:
    void SelectAllIfAsked();
};

}  // namespace korvane
