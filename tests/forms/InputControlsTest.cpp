/*
 * Checks the custom input controls through simulated keys, mouse clicks and focus changes. These
 * cover number filtering and normalising on leave, name capitalisation, the read-only combo, the
 * colour a control takes while it has focus, select-all on click, Enter moving the focus, and the
 * combo's enhanced list drawing. Each control is added to a shown window ahead of a trailing plain
 * edit. Focus moves are awaited, because colour changes and normalising happen only when a control
 * gains or loses the focus.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "ui/FormColours.h"
#include "ui/ModCombo.h"
#include "ui/ModEdit.h"
#include "ui/ModMemo.h"
#include "ui/SuperEdit.h"

namespace korvane {
namespace {

// A shown, active window holding the controls under test and, after them, a plain edit to move
// the focus to, since the controls act when they gain and lose the focus.
class InputControls : public testing::Test {
protected:
    template <typename Control>
    Control& Add() {
        // Inserting before the last item keeps next_ at the end of the layout, so it is always the
        // place focus moves to after the controls.
        auto* control = new Control(&window_);
        layout_->insertWidget(layout_->count() - 1, control);
        return *control;
    }

    // Focus events only arrive in an active window, so the tests that move the focus call this
    // first.
    void ShowActive() {
        window_.show();
        window_.activateWindow();
        QApplication::setActiveWindow(&window_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    // Focus can settle after setFocus returns. This waits up to a second and returns false if the
    // widget never got the focus.
    static bool FocusOn(QWidget& widget) {
        widget.setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([&] { return widget.hasFocus(); }, 1000);
    }

    QWidget window_;
    QVBoxLayout* layout_ = new QVBoxLayout(&window_);
    // The lambda runs during member initialisation, after layout_, because layout_ is declared
    // before next_.
    QLineEdit* next_ = [this] {
        auto* next = new QLineEdit(&window_);
        layout_->addWidget(next);
        return next;
    }();
};

TEST_F(InputControls, IntegerBoxDropsTypedLetters) {
    auto& edit = Add<TSuperEdit>();
    edit.setOnlyNumbers(TSuperEdit::nuInteger);
    // The letter is dropped as it is typed; the digits around it stay.
    QTest::keyClicks(&edit, "12a3");
    EXPECT_EQ(edit.text(), "123");
}

TEST_F(InputControls, FloatBoxWithFullDecimalsTakesDigitsOnlyBeforeTheSeparator) {
    auto& edit = Add<TSuperEdit>();
    edit.setOnlyNumbers(TSuperEdit::nuFloat);
    // The box types and reads the user's own separator.
    const QString separator = QLocale::system().decimalPoint();
    edit.setText("1" + separator + "25");
    // Position 4 is the end of the four-character text, after the two decimals already there. The
    // digit and both separator keys are refused there.
    edit.setCursorPosition(4);
    QTest::keyClick(&edit, '7');
    QTest::keyClick(&edit, ',');
    QTest::keyClick(&edit, '.');
    EXPECT_EQ(edit.text(), "1" + separator + "25");
    edit.setCursorPosition(0);
    // Before the separator a digit is still accepted.
    QTest::keyClick(&edit, '3');
    EXPECT_EQ(edit.text(), "31" + separator + "25");
}

TEST_F(InputControls, LeavingANumberBoxNormalisesItsText) {
    auto& floatEdit = Add<TSuperEdit>();
    floatEdit.setOnlyNumbers(TSuperEdit::nuFloat);
    auto& integerEdit = Add<TSuperEdit>();
    integerEdit.setOnlyNumbers(TSuperEdit::nuInteger);
    ShowActive();

    ASSERT_TRUE(FocusOn(floatEdit));
    // The typed comma is expected to come back as the system separator, padded with two zeros.
    QTest::keyClicks(&floatEdit, "3,");
    // Pasted text passes the typing filter.
    integerEdit.setText("12x");
    ASSERT_TRUE(FocusOn(integerEdit));
    // Moving the focus away from the float box is what turns "3," into its normalised form.
    EXPECT_EQ(floatEdit.text(), "3" + QLocale::system().decimalPoint() + "00");
    ASSERT_TRUE(FocusOn(*next_));
    // Text that is not a whole number reads as 0 once the integer box loses the focus.
    EXPECT_EQ(integerEdit.text(), "0");
}

TEST_F(InputControls, NameFormatCapitalisesEveryWordOfBothEditBoxes) {
    auto& superEdit = Add<TSuperEdit>();
    auto& modEdit = Add<TModEdit>();
    for (QLineEdit* edit : {static_cast<QLineEdit*>(&superEdit), static_cast<QLineEdit*>(&modEdit)}) {
        // The setting is set by property name, so the same loop works for both classes.
        edit->setProperty("nameFormat", true);
        QTest::keyClicks(edit, "john smith");
        EXPECT_EQ(edit->text(), "John Smith") << edit->metaObject()->className();
    }
}

TEST_F(InputControls, ReadOnlyComboIgnoresTypedLettersButFollowsArrows) {
    auto& combo = Add<TModCombo>();
    combo.addItems({"alpha", "beta", "gamma"});
    combo.setCurrentIndex(0);
    // By default the typed letter changes nothing, while Down still moves to the next item.
    QTest::keyClicks(&combo, "g");
    EXPECT_EQ(combo.currentIndex(), 0);
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.currentIndex(), 1);

    // Without the setting the combo's own search would jump to the typed letter.
    combo.setOnlyReadOnly(false);
    QTest::keyClicks(&combo, "g");
    EXPECT_EQ(combo.currentIndex(), 2);
}

TEST_F(InputControls, FocusColourComesOnEnteringAndGoesOnLeaving) {
    QList<QWidget*> controls{&Add<TSuperEdit>(), &Add<TModEdit>(), &Add<TModMemo>(), &Add<TModCombo>()};
    ShowActive();
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setProperty("backColorChangeOnEnter", true);
        // The colour before entering is kept to check that leaving restores it. The last check
        // shows that, for the first control, this is InputBackColor.
        const QColor before = control->palette().color(QPalette::Base);
        ASSERT_TRUE(FocusOn(*control));
        EXPECT_EQ(control->palette().color(QPalette::Base),
                  control->property("backColorOnEnter").value<QColor>());
        ASSERT_TRUE(FocusOn(*next_));
        EXPECT_EQ(control->palette().color(QPalette::Base), before);
    }
    EXPECT_EQ(controls.front()->palette().color(QPalette::Base), ToQColor(InputBackColor));
}

TEST_F(InputControls, ClickSelectsTheWholeTextWhenAsked) {
    auto& edit = Add<TSuperEdit>();
    edit.setText("hello world");
    ShowActive();
    for (const bool selectAll : {true, false}) {
        edit.setSelectAllOnClick(selectAll);
        // Clearing the selection first stops the previous round's selection from counting.
        edit.deselect();
        QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(5, edit.height() / 2));
        EXPECT_EQ(edit.selectedText(), selectAll ? edit.text() : QString()) << selectAll;
    }
}

TEST_F(InputControls, EnterMovesTheFocusAndStillReachesTheEdit) {
    auto& edit = Add<TSuperEdit>();
    ShowActive();
    for (const bool moveFocus : {true, false}) {
        edit.setMoveFocus(moveFocus);
        ASSERT_TRUE(FocusOn(edit));
        // A fresh spy each round counts the signal from this key press only: exactly one, whether
        // or not the focus moved.
        QSignalSpy returnPressed(&edit, &QLineEdit::returnPressed);
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(next_->hasFocus(), moveFocus);
        EXPECT_EQ(returnPressed.count(), 1);
    }
}

TEST_F(InputControls, EnhancedListDrawsTheColouredBoxBeforeEachItem) {
    auto& combo = Add<TModCombo>();
    combo.addItems({"alpha", "beta"});
    // Paints row 1 through the view's delegate into a white 120 by 20 image, so single pixels can
    // be checked.
    const auto draw = [&combo] {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 120, 20);
        option.palette = combo.view()->palette();
        option.font = combo.view()->font();
        option.state = QStyle::State_Enabled;
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        combo.view()->itemDelegate()->paint(&painter, option, combo.model()->index(1, 0));
        return image;
    };
    combo.setEnhancedList(true);
    combo.setEnhancedListWithNumbers(true);
    // Left of the number, inside the box; and the gap between the box and the text.
    EXPECT_EQ(draw().pixelColor(2, 14), combo.backColorEnhancedList());
    EXPECT_EQ(draw().pixelColor(30, 10), combo.view()->palette().color(QPalette::Base));

    combo.setEnhancedList(false);
    // Without the enhanced list, nothing is drawn there in that colour.
    EXPECT_NE(draw().pixelColor(2, 14), combo.backColorEnhancedList());
}

}  // namespace
}  // namespace korvane
