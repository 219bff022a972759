#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"
#include "ui/Dialogs.h"
#include "ui/MegerositForm.h"
#include "ui/SoundPlayer.h"
#include "ui/UzenetForm1.h"

namespace korvane {
namespace {

// Acts on the modal window on the screen once the event loop runs: clicks the named button,
// or closes the window some other way when no button is named.
void OnModalSoon(int delayMs, const char* button = nullptr) {
    QTimer::singleShot(delayMs, [button] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (button) {
            dialog->findChild<QPushButton*>(button)->click();
        } else {
            dialog->reject();
        }
    });
}

struct DialogsFixture : ::testing::Test {
    test::TempFolder folder;
    TSoundPlayer sounds{folder};
    TUzenetForm1 message{sounds};
    TMegerositForm question{sounds};
    TDialogs dialogs{sounds, message, question};
};

TEST_F(DialogsFixture, TheSameMessageDoesNotOpenTwiceWhileItIsOnTheScreen) {
    int nestedReturned = 0;
    int windowsOpen = 0;
    QTimer::singleShot(20, [&] {
        // A tick that fails again while the first message is still open.
        dialogs.ShowMessageDialog("GetMem Error!");
        ++nestedReturned;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && qobject_cast<TUzenetForm1*>(window)) ++windowsOpen;
    });
    OnModalSoon(60, "BitBtn1");
    dialogs.ShowMessageDialog("GetMem Error!");
    EXPECT_EQ(nestedReturned, 1);
    EXPECT_EQ(windowsOpen, 1);
    EXPECT_EQ(message.Message(), "GetMem Error!");
    EXPECT_FALSE(message.isVisible());
}

TEST_F(DialogsFixture, ADifferentMessageWhileOneIsOpenGetsAWindowOfItsOwn) {
    std::string nestedText;
    QTimer::singleShot(20, [&] {
        QTimer::singleShot(20, [&] {
            auto* second = qobject_cast<TUzenetForm1*>(QApplication::activeModalWidget());
            if (second && second != &message) nestedText = second->Message();
            OnModalSoon(0, "BitBtn1");
        });
        dialogs.ShowMessageDialog("Folder Open Error!");
        OnModalSoon(10, "BitBtn1");
    });
    dialogs.ShowMessageDialog("GetMem Error!");
    EXPECT_EQ(nestedText, "Folder Open Error!");
}

// After a termination signal nothing waits for a user who may not be there: a message opens no
// window, and a question answers no without being asked.
TEST_F(DialogsFixture, OnceTheEndBeganNoWindowOpens) {
    dialogs.EndWithoutWaiting();
    // A window that opened anyway is answered "yes", so that the test ends and the answer shows it.
    bool windowOpened = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            windowOpened = true;
            dialog->findChild<QPushButton*>("BitBtn1")->click();
        }
    });
    guard.start(20);
    dialogs.ShowMessageDialog("Could not save the settings: settings.ini: No space left on device");
    dialogs.ShowMessageWithoutWaiting("The CPU log could not be written");
    EXPECT_FALSE(dialogs.AskQuestion("Quit?"));
    EXPECT_FALSE(windowOpened);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && qobject_cast<TUzenetForm1*>(window))
            << "a message window is open";
}

TEST_F(DialogsFixture, QuestionAnswersYesOnlyWithItsYesButton) {
    const struct {
        const char* button;
        bool answer;
    } cases[] = {{"BitBtn1", true}, {"BitBtn2", false}, {nullptr, false}};
    for (const auto& c : cases) {
        OnModalSoon(20, c.button);
        EXPECT_EQ(dialogs.AskQuestion("Would you like to visit?"), c.answer)
            << (c.button ? c.button : "closed");
    }
}

// The desktop opener is stood in for by a browser that keeps the address it was last asked to
// open, so the test sees what would have been opened and starts nothing.
TEST_F(DialogsFixture, ShellOpenOpensOnlyAFileOrFolderThatIsThere) {
    const std::filesystem::path present = folder / "present.txt";
    std::ofstream(present) << "text\n";
    QTextBrowser opener;
    QDesktopServices::setUrlHandler("file", &opener, "setSource");

    EXPECT_TRUE(dialogs.ShellOpen(present.string()));
    EXPECT_EQ(opener.source().toLocalFile().toStdString(), present.string());
    for (const std::string& target :
         {(folder / "missing.txt").string(), (folder / "missing folder/").string(),
          (folder / "log/scan.log").string()}) {
        EXPECT_FALSE(dialogs.ShellOpen(target)) << target;
        EXPECT_EQ(opener.source().toLocalFile().toStdString(), present.string()) << target;
    }
    QDesktopServices::unsetUrlHandler("file");
}

}  // namespace
}  // namespace korvane
