/*
 * Checks that SetElidedText fits a label's or check box's caption to the width the control gives
 * it, cutting the end off with an ellipsis and putting the whole text in the tooltip ahead of the
 * control's own hint. The fixture gives a plain-text label 120 pixels in a shown 600-pixel window.
 * The tests then resize it to see the cut follow the width, and also cover control characters, a
 * control that is never shown, and a check box's indicator.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "ShownText.h"
#include "ui/ElidedText.h"

namespace korvane {
namespace {

// A single character, so chopped(1) removes only the mark and leaves the kept beginning of the
// text.
const QString Ellipsis(QChar(0x2026));
// The bold tags must reach both the label and the hint unchanged, since the label shows plain
// text.
const QString LongText = "Could not read the executable path of some processes: <b>root</b> rights needed";

// A label as a fixed-size form holds it, shown so that it has its width.
struct ElidedLabel : ::testing::Test {
    QWidget window;
    QLabel* label = new QLabel(&window);

    void SetUp() override {
        label->setTextFormat(Qt::PlainText);
        // This is the label's own hint, which the whole text is placed in front of, separated by a
        // newline.
        label->setToolTip("Status message");
        label->setGeometry(0, 0, 120, 20);
        window.resize(600, 40);
        // Showing the window gives the label its width; a control that was never shown keeps its
        // text uncut.
        window.show();
    }
};

TEST_F(ElidedLabel, ATextTooWideShowsItsBeginningAndTheWholeTextLeadsItsHint) {
    SetElidedText(*label, LongText);
    const QString shown = test::ShownText(*label);
    ASSERT_TRUE(shown.endsWith(Ellipsis)) << shown.toStdString();
    EXPECT_TRUE(LongText.startsWith(shown.chopped(1)));
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), TextRoom(*label));
    EXPECT_EQ(test::ShownHint(*label), LongText + "\nStatus message")
        << "markup in the text is shown as it is";
}

TEST_F(ElidedLabel, TheCutFollowsTheWidthAndAFittingTextKeepsTheOwnHint) {
    SetElidedText(*label, LongText);
    // At 590 pixels the whole text fits, so the hint goes back to the own hint alone.
    label->resize(590, 20);
    EXPECT_EQ(test::ShownText(*label), LongText);
    EXPECT_EQ(test::ShownHint(*label), "Status message");
    label->resize(60, 20);
    EXPECT_TRUE(test::ShownText(*label).endsWith(Ellipsis));
}

TEST_F(ElidedLabel, ControlCharactersShowAsSpacesAndAHiddenControlKeepsTheWholeText) {
    SetElidedText(*label, "two\nline\tname");
    EXPECT_EQ(test::ShownText(*label), "two line name");

    QLabel hidden;
    SetElidedText(hidden, LongText);
    EXPECT_EQ(hidden.text(), LongText) << "cut only once it is shown with its width";
}

TEST(ElidedButton, ACheckBoxCaptionIsCutBesideItsIndicator) {
    QWidget window;
    auto* box = new QCheckBox(&window);
    box->setGeometry(0, 0, 150, 20);
    window.show();
    SetElidedText(*box, "Check boot and memory for viruses after program start");
    EXPECT_TRUE(box->text().endsWith(Ellipsis));
    // The text room is narrower than the box because the indicator takes part of the width.
    EXPECT_LT(TextRoom(*box), box->width()) << "the indicator takes its part";
    EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), TextRoom(*box));
    EXPECT_EQ(test::ShownHint(*box), "Check boot and memory for viruses after program start");
}

}  // namespace
}  // namespace korvane
