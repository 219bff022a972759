#include "ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>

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
    TSoundPlayer sounds{std::filesystem::temp_directory_path()};
    TUzenetForm1 message{sounds};
    TMegerositForm question{sounds};
    TDialogs dialogs{sounds};
    void SetUp() override { dialogs.Attach(&message, &question, nullptr); }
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

TEST_F(DialogsFixture, QuestionAnswersYesOnlyWithItsYesButton) {
    const struct {
        const char* button;
        bool answer;
    } cases[] = {{"BitBtn1", true}, {"BitBtn2", false}, {nullptr, false}};
    for (const auto& c : cases) {
        OnModalSoon(20, c.button);
        EXPECT_EQ(dialogs.AskQuestion("Would you like to visit?"), c.answer) << (c.button ? c.button : "closed");
    }
}

TEST_F(DialogsFixture, HiddenScriptRunsDetachedAndShellOpenReturnsAtOnce) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "korvane-shellopen";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path script = folder / "scan job.sh";  // a space must not split the command
    std::ofstream(script) << "#!/bin/sh\nsleep 3\ntouch \"" << (folder / "ran").string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);

    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(dialogs.ShellOpen(script.string(), true));
    EXPECT_LT(elapsed.elapsed(), 2500);  // it did not wait for the script to end
    while (!fs::exists(folder / "ran") && elapsed.elapsed() < 10000) QApplication::processEvents();
    EXPECT_TRUE(fs::exists(folder / "ran"));
    EXPECT_FALSE(dialogs.ShellOpen((folder / "missing.sh").string(), true));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace korvane
