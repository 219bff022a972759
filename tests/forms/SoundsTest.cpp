#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/SoundsForm.h"
#include "support/RecordingServices.h"
#include "support/RecordingSounds.h"
#include "support/TempFolder.h"
#include "ui/SoundPlayer.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using RecordingPlayer = test::RecordingSounds<TSoundPlayer>;

class SoundsFormTest : public ::testing::Test {
protected:
    const fs::path programFolder = "/opt/korvane";
    RecordingPlayer sounds{programFolder};
    test::RecordingServices services;
    bool& openSucceeds = services.ShellOpenWorks;
    std::vector<std::string>& opened = services.Opened;
    std::vector<std::string>& messages = services.Messages;
    TSoundsForm form{sounds, services, programFolder};

    // The controls are built at the first showing, or here.
    void SetUp() override { form.EnsureBuilt(); }

    QRadioButton& Radio(const char* name) { return *form.findChild<QRadioButton*>(name); }
    QPushButton& Button(const char* name) { return *form.findChild<QPushButton*>(name); }
    QString Selected() { return form.findChild<QLabel*>("LabelSel")->text(); }
    fs::path Wave(const std::string& file) const { return programFolder / "wav" / file; }
};

TEST_F(SoundsFormTest, ARadioClickNamesItsFileAndClearsTheOtherGroups) {
    ASSERT_TRUE(Radio("RB1").isChecked());
    EXPECT_EQ(Selected(), Radio("RB1").text());
    // Each pair crosses from one group to another, where the radio buttons must still exclude each other.
    const std::vector<std::pair<const char*, const char*>> clicks = {
        {"RB13", "RB1"}, {"RB5", "RB13"}, {"RB15", "RB5"}, {"RB1", "RB15"}};
    for (const auto& [clicked, previous] : clicks) {
        SCOPED_TRACE(clicked);
        Radio(clicked).click();
        EXPECT_EQ(Selected(), Radio(clicked).text());
        EXPECT_FALSE(Radio(previous).isChecked());
    }
}

TEST_F(SoundsFormTest, TestPlaysTheSelectedFileWhileSoundsAreOff) {
    ASSERT_FALSE(sounds.SoundsEnabled());
    Radio("RB11").click();
    Button("BitBtnTest").click();
    EXPECT_EQ(sounds.Played, std::vector{Wave(Radio("RB11").text().toStdString())});
}

TEST_F(SoundsFormTest, OpenTellsOnlyOfAFolderThatCannotBeOpened) {
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        openSucceeds = succeeds;
        opened.clear();
        messages.clear();
        services.Sounds.clear();
        Button("BitBtnOpen").click();
        EXPECT_EQ(services.Sounds, std::vector<std::string>{"click.wav"});
        EXPECT_EQ(opened, std::vector{(programFolder / "wav").string()});
        EXPECT_EQ(messages,
                  succeeds ? std::vector<std::string>{} : std::vector<std::string>{"Folder Open Error!"});
    }
}

TEST_F(SoundsFormTest, OKClicksAndCloses) {
    form.show();
    Button("BitBtnOK").click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(services.Sounds, std::vector<std::string>{"click.wav"});
}

// The real player, without a device as on a test machine or with one: every play returns at
// once, also for a file that is missing or not a wave file, and for one cut off by the next.
TEST(TSoundPlayer, PlayingNeverThrowsNorWaits) {
    const test::TempFolder temporary;
    const fs::path brokenFolder = temporary.Path();
    fs::create_directory(brokenFolder / "wav");
    std::ofstream(brokenFolder / "wav" / "click.wav") << "not a wave file";
    for (const fs::path& folder :
         {fs::path(KORVANE_PROGRAM_FOLDER), brokenFolder, fs::path("/nonexistent")}) {
        SCOPED_TRACE(folder.string());
        TSoundPlayer sounds(folder);
        sounds.SetSoundsEnabled(true);
        for (const char* file : {"click.wav", "checkbox.wav", "click.wav", "no-such.wav"}) {
            EXPECT_NO_THROW(sounds.PlaySoundFile(file));
            QApplication::processEvents();
        }
        // The audio side is loaded only from the program folder that holds it.
        EXPECT_EQ(sounds.BackendLoaded(), folder == fs::path(KORVANE_PROGRAM_FOLDER));
    }
}

TEST(TSoundPlayer, NothingIsLoadedWhileSoundsAreOff) {
    TSoundPlayer sounds{fs::path(KORVANE_PROGRAM_FOLDER)};
    sounds.PlaySoundFile("click.wav");
    EXPECT_FALSE(sounds.BackendLoaded());
}

}  // namespace
}  // namespace korvane
