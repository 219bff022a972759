#include "ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace korvane {
namespace {

// Closes the modal window on the screen once the event loop runs.
void CloseActiveModalSoon(int delayMs, bool answerYes = false) {
    QTimer::singleShot(delayMs, [answerYes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (answerYes) {
                box->button(QMessageBox::Yes)->click();
            } else {
                box->reject();
            }
        }
    });
}

TEST(TDialogs, TheSameMessageDoesNotOpenTwiceWhileItIsOnTheScreen) {
    TDialogs dialogs;
    int nestedReturned = 0;
    int modalWindowsSeen = 0;
    QTimer::singleShot(20, [&] {
        // A tick that fails again while the first message is still open.
        dialogs.ShowMessageDialog("GetMem Error!");
        ++nestedReturned;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && qobject_cast<QMessageBox*>(window)) ++modalWindowsSeen;
    });
    CloseActiveModalSoon(60);
    dialogs.ShowMessageDialog("GetMem Error!");
    EXPECT_EQ(nestedReturned, 1);
    EXPECT_EQ(modalWindowsSeen, 1);

    // Once closed, the message can open again.
    CloseActiveModalSoon(20);
    dialogs.ShowMessageDialog("GetMem Error!");
}

TEST(TDialogs, QuestionClosedWithoutYesAnswersNo) {
    TDialogs dialogs;
    CloseActiveModalSoon(20);
    EXPECT_FALSE(dialogs.AskQuestion("Would you like to visit?"));
    CloseActiveModalSoon(20, true);
    EXPECT_TRUE(dialogs.AskQuestion("Would you like to visit?"));
}

}  // namespace
}  // namespace korvane
