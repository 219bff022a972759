#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVariant>

#include "ui/PlainStyleSheets.h"

namespace korvane {
namespace {

void HoldPlainSheet(QWidget& widget, const char* sheet) {
    widget.setProperty(PlainStyleSheetProperty, sheet);
}

TEST(PlainStyleSheets, ALabelGetsTheFontAndTheColourOfEveryStateInsteadOfASheet) {
    QWidget window;
    auto* label = new QLabel("text", &window);
    HoldPlainSheet(*label,
                   "font-size: 11px; font-weight: bold; color: rgb(0, 0, 128); background-color: #102030;");
    ApplyPlainStyleSheets(window);

    EXPECT_TRUE(label->styleSheet().isEmpty());
    EXPECT_FALSE(label->property(PlainStyleSheetProperty).isValid());
    EXPECT_EQ(label->font().pixelSize(), 11);
    EXPECT_TRUE(label->font().bold());
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(label->palette().color(group, QPalette::WindowText), QColor(0, 0, 128)) << group;
        EXPECT_EQ(label->palette().color(group, QPalette::Window), QColor(16, 32, 48)) << group;
    }
    EXPECT_TRUE(label->autoFillBackground());
}

// A container's plain sheet stays a sheet (it holds more than labels), and so styles the labels
// inside: theirs stay sheets as well, to meet it as they did.
TEST(PlainStyleSheets, LabelsInsideAContainerThatKeepsItsSheetKeepTheirs) {
    QWidget window;
    auto* frame = new QFrame(&window);
    auto* label = new QLabel("a", frame);
    new QPushButton("OK", frame);
    HoldPlainSheet(*frame, "font-size: 11px; color: rgb(1, 2, 3);");
    HoldPlainSheet(*label, "font-size: 28px;");
    auto* beside = new QLabel("b", &window);
    HoldPlainSheet(*beside, "font-size: 28px;");
    ApplyPlainStyleSheets(window);

    EXPECT_EQ(frame->styleSheet(), "font-size: 11px; color: rgb(1, 2, 3);");
    EXPECT_EQ(label->styleSheet(), "font-size: 28px;");
    EXPECT_TRUE(beside->styleSheet().isEmpty());
    EXPECT_EQ(beside->font().pixelSize(), 28);
}

// A sheet moves a button's or a list's contents by a pixel, and a real sheet above a label styles
// it too: those keep their sheets, so they look as they did.
TEST(PlainStyleSheets, WidgetsDrawnOtherwiseWithoutTheSheetKeepIt) {
    QWidget window;
    auto* button = new QPushButton("OK", &window);
    HoldPlainSheet(*button, "font-size: 11px;");
    auto* holdsList = new QFrame(&window);
    new QTableWidget(holdsList);
    HoldPlainSheet(*holdsList, "font-size: 11px;");
    auto* styled = new QFrame(&window);
    styled->setStyleSheet("QFrame { border: 1px solid red; }");
    auto* inside = new QLabel("c", styled);
    HoldPlainSheet(*inside, "color: rgb(1, 2, 3);");
    auto* notPlain = new QLabel("d", &window);
    HoldPlainSheet(*notPlain, "font-size: 11px; padding-left: 3px;");
    ApplyPlainStyleSheets(window);

    EXPECT_EQ(button->styleSheet(), "font-size: 11px;");
    EXPECT_EQ(holdsList->styleSheet(), "font-size: 11px;");
    EXPECT_EQ(inside->styleSheet(), "color: rgb(1, 2, 3);");
    EXPECT_EQ(notPlain->styleSheet(), "font-size: 11px; padding-left: 3px;");
    for (const QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(holdsList),
                             static_cast<QWidget*>(inside), static_cast<QWidget*>(notPlain)})
        EXPECT_FALSE(w->property(PlainStyleSheetProperty).isValid());
}

}  // namespace
}  // namespace korvane
