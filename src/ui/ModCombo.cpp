/*
 * Implements TModCombo and the delegate that draws its enhanced list. The delegate reads the
 * combo's box colour and numbering setting on every paint, so their setters only repaint the
 * list's viewport. Key presses go through keyPressEvent, which moves the focus on Enter and, while
 * the combo is read-only, swallows keys that would change the text. Focus events drive the
 * FocusBackground, and KeepLineEditReadOnly reapplies the read-only setting to an edit part made
 * later.
 */
#include "ui/ModCombo.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "ui/FormColours.h"

namespace korvane {

namespace {

// The box is 28×16 at the item's left; the text starts at 34, leaving a 6-pixel gap, and the
// number sits 6 right and 2 down inside the box.
constexpr int BoxWidth = 28;
constexpr int BoxHeight = 16;
constexpr int NumberX = 6;
constexpr int NumberY = 2;
constexpr int TextX = 34;
constexpr qreal NumberFontShrinkPoints = 2;

// Draws each item with a coloured box at its left, holding the item's number when asked.
class EnhancedListDelegate : public QStyledItemDelegate {
public:
    // Holds a reference to the combo; setEnhancedList parents it to the combo, so it never
    // outlives it.
    explicit EnhancedListDelegate(const TModCombo& combo) : QStyledItemDelegate(nullptr), combo_(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QRect rect = option.rect;
        painter->save();
        painter->fillRect(rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(rect.adjusted(TextX, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());

        // Drawn over the row's left end after the text, always 16 pixels high whatever the row
        // height.
        painter->fillRect(QRect(rect.left(), rect.top(), BoxWidth, BoxHeight),
                          combo_.backColorEnhancedList());
        if (combo_.enhancedListWithNumbers()) {
            QFont smaller = option.font;
            if (smaller.pointSizeF() > 0) {
                // Never below 1 point: a 9-point font draws its numbers at 7 points.
                smaller.setPointSizeF(std::max<qreal>(1, smaller.pointSizeF() - NumberFontShrinkPoints));
            } else {
                // A font sized in pixels: two points at the painter's resolution.
                const int shrinkPixels =
                    qRound(NumberFontShrinkPoints * painter->device()->logicalDpiY() / 72.0);
                // At 96 dpi the shrink is 2 × 96 / 72 = 2.67, rounded to 3 pixels.
                smaller.setPixelSize(std::max(1, smaller.pixelSize() - shrinkPixels));
            }
            painter->setFont(smaller);
            const QRect numberArea(rect.left() + NumberX, rect.top() + NumberY, rect.width() - NumberX,
                                   rect.height() - NumberY);
            // Row 0 shows "01", row 11 shows "12".
            painter->drawText(numberArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                              QString::fromStdString(ListItemNumberText(index.row())));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Widened by the text offset so the text is not clipped, and never lower than the box.
        size.setWidth(size.width() + TextX);
        size.setHeight(std::max(size.height(), BoxHeight));
        return size;
    }

private:
    const TModCombo& combo_;
};

}  // namespace

TModCombo::TModCombo(QWidget* parent)
    : QComboBox(parent),
      backColorOnEnter_(ToQColor(InputBackColorOnEnter)),
      backColorEnhancedList_(ToQColor(EnhancedListBoxColor)) {
    // Paints the Light colour into Base and Button; nothing is saved, since no focus has entered
    // yet.
    background_.Paint(*this, palette().color(QPalette::Light));
}

void TModCombo::setOnlyReadOnly(bool on) {
    onlyReadOnly_ = on;
    if (QLineEdit* edit = lineEdit()) edit->setReadOnly(on);
}

void TModCombo::setBackColorEnhancedList(const QColor& colour) {
    backColorEnhancedList_ = colour;
    RepaintList();
}

void TModCombo::setEnhancedList(bool on) {
    // Without this check a second switch-on would store the enhanced delegate as the standard one.
    if (on == enhancedList()) return;
    if (on) {
        standardDelegate_ = view()->itemDelegate();
        enhancedDelegate_ = new EnhancedListDelegate(*this);
        enhancedDelegate_->setParent(this);
        view()->setItemDelegate(enhancedDelegate_);
    } else {
        view()->setItemDelegate(standardDelegate_);
        // Deleted only after the view is back on the standard delegate.
        delete enhancedDelegate_;
        enhancedDelegate_ = nullptr;
    }
    RepaintList();
}

void TModCombo::setEnhancedListWithNumbers(bool on) {
    enhancedListWithNumbers_ = on;
    RepaintList();
}

void TModCombo::showPopup() {
    // Emitted before the base shows the list, so slots can refill it before it is sized and shown.
    emit DropDown();
    QComboBox::showPopup();
}

void TModCombo::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The focus moves first; a read-only combo then ignores the Enter itself below.
    if (enter && moveFocus_) focusNextChild();
    if (!onlyReadOnly_) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // Cleared on each key while read-only, so no selected text shows in the edit part.
    if (QLineEdit* edit = lineEdit()) edit->deselect();
    if (enter) {
        // Ignored, so the window's default button still answers it; an editable combo would
        // otherwise add its text to the list.
        event->ignore();
        return;
    }
    // The list would otherwise search for typed letters and change the selection.
    const bool changesText = TypedCharacter(*event) || event->key() == Qt::Key_Delete ||
                             event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
                             event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
    // Accepted but not passed on: the key is swallowed.
    if (changesText) {
        event->accept();
        return;
    }
    // Other keys, such as the arrows, still reach the base and can change the current item.
    QComboBox::keyPressEvent(event);
}

void TModCombo::focusInEvent(QFocusEvent* event) {
    // The edit part may have been made after the read-only setting.
    KeepLineEditReadOnly();
    background_.Enter(*this, backColorOnEnter_, backColorChangeOnEnter_);
    QComboBox::focusInEvent(event);
}

void TModCombo::focusOutEvent(QFocusEvent* event) {
    // Window deactivation and popups do not restore the colour.
    background_.Leave(*this, event->reason());
    QComboBox::focusOutEvent(event);
}

// Only ever sets read-only on; setOnlyReadOnly turns it off.
void TModCombo::KeepLineEditReadOnly() {
    QLineEdit* edit = lineEdit();
    if (onlyReadOnly_ && edit) edit->setReadOnly(true);
}

void TModCombo::RepaintList() { view()->viewport()->update(); }

}  // namespace korvane
