/*
 * Tests TSettingsForm, which is built over a SettingsSlice of a KorvaneContext whose folders all
 * lie in a temporary folder. RecordingServices collects the sounds, messages and opened paths. A
 * click writes into context.Options at once and reruns the enabling rules. Focus events drive the
 * warning countdown and the password file, and signals are counted with QSignalSpy. Saved results
 * are checked by reading settings.ini and settings.dat back through their own readers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <filesystem>

#include "app/FormSlices.h"
#include "platform/fake/FakePlatform.h"
#include "settings/PasswordFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsForm.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

struct SettingsFormFixture : ::testing::Test {
    test::TempFolder folder;
    FakePlatform platform;
    FixedClock clock;
    ScriptedRandom random;
    // PortableFolders(folder) places settings.ini, settings.dat and the tmp folder inside the
    // temporary folder, so each test starts with none of them.
    KorvaneContext context{PortableFolders(folder), platform, clock, random, NumberSeparators{".", ","}};
    test::RecordingServices services;
    std::unique_ptr<TSettingsForm> form;

    void SetUp() override {
        // Sounds are on so the tests can expect the click and checkbox waves in services.Sounds.
        services.SoundsOn = true;
        form = std::make_unique<TSettingsForm>(SettingsSlice(context), services);
        // EnsureBuilt creates the controls without showing the window, so findChild finds them in
        // a hidden form.
        form->EnsureBuilt();
    }
    template <class T>
    T* Control(const char* name) const {
        T* control = form->findChild<T*>(name);
        // A missing control fails the test with its name, yet the null pointer is still returned
        // to the caller.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QCheckBox* Box(const char* name) const { return Control<QCheckBox>(name); }
    // Focus leaving a field, as when the user tabs away.
    void Leave(QWidget* field) {
        // The event is sent straight to the field, so the form's focus handling runs even while
        // the window is hidden and no real focus moves.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(field, &out);
    }
    void Enter(QWidget* field) {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(field, &in);
    }
};

TEST_F(SettingsFormFixture, TheWindowHasItsSizeTitleAndStatusText) {
    EXPECT_EQ(form->size(), QSize(629, 714));
    EXPECT_EQ(form->windowTitle(), "Korvane - Program settings");
    EXPECT_EQ(Control<QLabel>("StatusBar1")->text().trimmed(),
              "All the settings takes effect immediately and will be auto saved");
    // The hint text comes from the platform, so the test platform's wording is expected.
    EXPECT_EQ(Box("CheckBoxRunAtStartup")->toolTip(), "Option hint") << "the platform words the hint";
}

// The start fills the window before it is ever opened; the controls are built at the first showing
// and must show all of it then, and a window never opened writes nothing when closed.
TEST_F(SettingsFormFixture, WhatTheStartGivesAHiddenWindowShowsWhenItFirstOpens) {
    TSettingsForm fresh(SettingsSlice(context), services);
    // A form without EnsureBuilt has no check boxes until it is first shown.
    EXPECT_EQ(fresh.findChild<QCheckBox*>(), nullptr) << "nothing is built before the first showing";
    context.Options.CheckBoxAutoWarning = true;
    context.Options.CheckBoxMinMax = true;
    context.Options.ModEditSMTP = "smtp.example.org";
    fresh.ShowOptions();
    fresh.SetPassword("open sesame");
    AutorunView autorun;
    autorun.Checked = true;
    autorun.LabelResult = ">Ok";
    fresh.ShowAutorun(autorun);
    fresh.ArmRunAtStartup();
    fresh.RunAutoWarningClick();
    fresh.ShowMaxima({.SystemLoad = 3, .ProcessCount = 4, .CpuUsage = 5});
    // The options changed at once although no control exists: the autorun view set the startup
    // option, and the warning switch set the countdown to 20.
    EXPECT_TRUE(context.Options.CheckBoxRunAtStartup);
    EXPECT_EQ(context.State.Counters.WarningCountdown, 20);
    // Closing a window never opened neither writes settings.ini nor builds the controls.
    fresh.close();
    EXPECT_FALSE(fs::exists(folder / "settings.ini"));
    EXPECT_FALSE(fresh.Built());

    // Showing builds the controls, which must then reflect every call made while unbuilt.
    fresh.show();
    ASSERT_TRUE(fresh.Built());
    const auto control = [&fresh](const char* name) { return fresh.findChild<QWidget*>(name); };
    EXPECT_TRUE(qobject_cast<QCheckBox*>(control("CheckBoxAutoWarning"))->isChecked());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(control("CheckBoxRunAtStartup"))->isChecked());
    // Delta is enabled because MinMax was on, and the recipient field because the warning system
    // was on.
    EXPECT_TRUE(control("CheckBoxDelta")->isEnabled()) << "the enabling rules ran";
    EXPECT_TRUE(control("ModEditRecipient")->isEnabled());
    EXPECT_EQ(qobject_cast<QLineEdit*>(control("ModEditSMTP"))->text(), "smtp.example.org");
    EXPECT_EQ(qobject_cast<QLineEdit*>(control("ModEditPW"))->text(), "open sesame");
    EXPECT_EQ(qobject_cast<QLabel*>(control("LabelResult"))->text(), ">Ok");
    EXPECT_EQ(fresh.size(), QSize(629, 714));
    fresh.hide();
}

TEST_F(SettingsFormFixture, ABoxClickStoresItsOptionSoundsAndAppliesItsEnablingRules) {
    QSignalSpy graph(form.get(), &TSettingsForm::GraphOptionsChanged);
    EXPECT_FALSE(Box("CheckBoxDelta")->isEnabled());
    // One click stores the option, enables Delta, emits GraphOptionsChanged once and plays the
    // checkbox sound.
    Box("CheckBoxMinMax")->click();
    EXPECT_TRUE(context.Options.CheckBoxMinMax);
    EXPECT_TRUE(Box("CheckBoxDelta")->isEnabled());
    EXPECT_EQ(graph.count(), 1);
    EXPECT_EQ(services.Sounds, std::vector<std::string>{"checkbox.wav"});

    // Unchecking the top-process indicator disables the user-selected controls without changing them.
    Box("CheckBoxTPIndicator")->click();
    // With the indicator on, the user-selected box enables ModEdit1. Turning the indicator off
    // disables both yet keeps the box checked.
    Box("CheckBoxUserSelected")->click();
    EXPECT_TRUE(Control<QLineEdit>("ModEdit1")->isEnabled());
    Box("CheckBoxTPIndicator")->click();
    EXPECT_FALSE(Box("CheckBoxUserSelected")->isEnabled());
    EXPECT_TRUE(Box("CheckBoxUserSelected")->isChecked());
    EXPECT_FALSE(Control<QLineEdit>("ModEdit1")->isEnabled());

    // Moving the slider stores the value and mirrors it into ModEditVal as text.
    Control<QSlider>("TrackBarVal")->setValue(30);
    EXPECT_EQ(context.Options.TrackBarVal, 30);
    EXPECT_EQ(Control<QLineEdit>("ModEditVal")->text(), "30");
}

TEST_F(SettingsFormFixture, TheWarningSystemEnablesTheMailControlsAndDelaysTheWarning) {
    QSignalSpy armed(form.get(), &TSettingsForm::MailArmed);
    EXPECT_FALSE(Control<QLineEdit>("ModEditPW")->isEnabled());
    // Switching the warning system on enables the password field and sets the countdown to 20.
    Box("CheckBoxAutoWarning")->click();
    EXPECT_TRUE(Control<QLineEdit>("ModEditPW")->isEnabled());
    EXPECT_EQ(context.State.Counters.WarningCountdown, 20);
    // Entering the SMTP field raises the countdown to 60 and entering the password field to 720.
    // Together with the switch these are three MailArmed emissions.
    Enter(Control<QLineEdit>("ModEditSMTP"));
    EXPECT_EQ(context.State.Counters.WarningCountdown, 60);
    Enter(Control<QLineEdit>("ModEditPW"));
    EXPECT_EQ(context.State.Counters.WarningCountdown, 720);
    EXPECT_EQ(armed.count(), 3);

    auto* memory = Control<QLineEdit>("SuperEditValue");
    memory->setText("19");
    // Leaving the field with 19 replaces it by 90 in both the field and the stored option.
    Leave(memory);
    EXPECT_EQ(memory->text(), "90");
    EXPECT_EQ(context.Options.SuperEditValue, "90");
}

TEST_F(SettingsFormFixture, TheProcessNameListIsRefilledWhenItOpensByKeyboardToo) {
    context.Bars.CreateBarObjects(40, "zsh", 0);
    context.Bars.CreateBarObjects(41, "bash", 0);
    context.Bars.CreateBarObjects(42, "gone", 0);
    // The third bar's slot is made inactive, so its name must not be offered.
    context.Bars.Slot(3).Active = false;
    // Both boxes are clicked only when unchecked, since a second click would turn them off and
    // disable MC1.
    for (const char* name : {"CheckBoxTPIndicator", "CheckBoxUserSelected"})
        if (!Box(name)->isChecked()) Box(name)->click();
    auto* list = Control<QComboBox>("MC1");
    ASSERT_TRUE(list->isEnabled());
    // The form must be shown and the list focused for Alt+Down to open the popup from the
    // keyboard, which refills the list.
    form->show();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    // The list holds only the two active names, in name order rather than creation order.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "bash");
    EXPECT_EQ(list->itemText(1), "zsh");
    list->hidePopup();
}

TEST_F(SettingsFormFixture, TheEndOfLoadingRunsTheWarningSwitchWithItsSound) {
    context.Options.CheckBoxAutoWarning = true;
    context.State.Counters.WarningCountdown = 180;
    // Filling the controls from the options plays no sound, so the switch's sound can be told
    // apart.
    form->ShowOptions();
    EXPECT_TRUE(services.Sounds.empty()) << "setting the controls is silent";
    QSignalSpy armed(form.get(), &TSettingsForm::MailArmed);
    // Running the switch resets a countdown of 180 to 20, enables the recipient field and emits
    // MailArmed(true) once with the checkbox sound.
    form->RunAutoWarningClick();
    EXPECT_EQ(context.State.Counters.WarningCountdown, 20);
    EXPECT_TRUE(Control<QLineEdit>("ModEditRecipient")->isEnabled());
    ASSERT_EQ(armed.count(), 1);
    EXPECT_TRUE(armed.front().front().toBool());
    EXPECT_EQ(services.Sounds, std::vector<std::string>{"checkbox.wav"});
}

TEST_F(SettingsFormFixture, LeavingThePasswordFieldWritesTheFileOrSaysWhyNot) {
    auto* password = Control<QLineEdit>("ModEditPW");
    password->setText("  open sesame ");
    // The password is trimmed of spaces before settings.dat is written.
    Leave(password);
    const PasswordFileRead read = ReadPasswordFile(folder / "settings.dat");
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(read.Password, "open sesame");

    // A two-byte UTF-8 letter is stored without a message.
    password->setText(QString::fromUtf8("p\xC3\xA4ss"));
    Leave(password);
    EXPECT_TRUE(services.Messages.empty()) << "accented letters are stored";
    EXPECT_EQ(ReadPasswordFile(folder / "settings.dat").Password, "p\xC3\xA4ss");

    // Typing keeps the field to the bytes the file stores, never cutting a letter in half.
    password->setText(QString(24, 'a') + QString::fromUtf8("\xC3\xA4"));
    // setText does not emit textEdited, so the signal is emitted here as typing would.
    emit password->textEdited(password->text());
    EXPECT_EQ(password->text(), QString(24, 'a'));
    Leave(password);
    EXPECT_TRUE(services.Messages.empty());
    EXPECT_EQ(ReadPasswordFile(folder / "settings.dat").Password, std::string(24, 'a'));
}

TEST_F(SettingsFormFixture, TheAutorunBoxActsOnlyWhenArmedAndIsPutBackWhenTheSystemRefuses) {
    QSignalSpy changed(form.get(), &TSettingsForm::AutorunChanged);
    // Before ArmRunAtStartup a click leaves the platform untouched; the second click puts the box
    // back.
    Box("CheckBoxRunAtStartup")->click();
    EXPECT_TRUE(platform.AutorunUsers.empty()) << "disarmed while loading";
    Box("CheckBoxRunAtStartup")->click();

    form->ArmRunAtStartup();
    platform.AutorunCreateError = "Permission denied";
    // When the platform refuses, the box and the option are reverted, the label says autorun is
    // disabled, and both messages and one AutorunChanged emission follow.
    Box("CheckBoxRunAtStartup")->click();
    EXPECT_FALSE(Box("CheckBoxRunAtStartup")->isChecked());
    EXPECT_FALSE(context.Options.CheckBoxRunAtStartup);
    EXPECT_EQ(Control<QLabel>("LabelResult")->text(), ">Autorun Disabled!");
    EXPECT_EQ(services.Messages, (std::vector<std::string>{"Permission denied", "Could not set"}));
    ASSERT_EQ(changed.count(), 1);

    platform.AutorunCreateError.clear();
    // With the error cleared, the same click checks the box and reports Ok.
    Box("CheckBoxRunAtStartup")->click();
    EXPECT_TRUE(Box("CheckBoxRunAtStartup")->isChecked());
    EXPECT_EQ(Control<QLabel>("LabelResult")->text(), ">Ok");
}

TEST_F(SettingsFormFixture, CloseSavesTheFileAndGmailDefaultsFillTheFields) {
    Box("CheckBoxAutoWarning")->click();
    // The Gmail button fills the SMTP and password fields with two messages, but settings.dat
    // waits until the password field is left.
    Control<QPushButton>("BitBtnGmailSet")->click();
    EXPECT_EQ(Control<QLineEdit>("ModEditSMTP")->text(), "smtp.gmail.com");
    EXPECT_EQ(Control<QLineEdit>("ModEditPW")->text(), "gmail password");
    EXPECT_FALSE(fs::exists(folder / "settings.dat")) << "stored only when the field is left";
    EXPECT_EQ(services.Messages.size(), 2u);

    // The close button writes settings.ini, which must read back with the filled server and the
    // switch on.
    Control<QPushButton>("BitBtnClose")->click();
    const std::optional<Settings> saved = ReadSettingsFile(folder / "settings.ini");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ModEditSMTP, "smtp.gmail.com");
    EXPECT_TRUE(saved->CheckBoxAutoWarning);
}

TEST_F(SettingsFormFixture, TheTestMessageSavesTheSettingsWithTheGraphAttachedAndPutsTheBoxBack) {
    Box("CheckBoxAutoWarning")->click();
    // The countdown is zeroed before the test message and must stay at zero afterwards.
    context.State.Counters.WarningCountdown = 0;
    services.Sounds.clear();
    // The attachment box is turned on for the save and off again, hence the two checkbox sounds
    // after the click. The saved file keeps it on while the form and the option end off.
    Control<QPushButton>("BitBtnConTest")->click();
    EXPECT_EQ(services.TestMessages, 1);
    EXPECT_EQ(services.Sounds, (std::vector<std::string>{"click.wav", "checkbox.wav", "checkbox.wav"}));
    EXPECT_FALSE(Box("CheckBoxGraphAttach")->isChecked());
    EXPECT_FALSE(context.Options.CheckBoxGraphAttach);
    EXPECT_EQ(context.State.Counters.WarningCountdown, 0);
    const std::optional<Settings> saved = ReadSettingsFile(folder / "settings.ini");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->CheckBoxGraphAttach) << "the mailer reads the attachment on";

    // A box already checked stays checked, without a click of its own.
    Box("CheckBoxGraphAttach")->click();
    services.Sounds.clear();
    Control<QPushButton>("BitBtnConTest")->click();
    EXPECT_EQ(services.Sounds, std::vector<std::string>{"click.wav"});
    EXPECT_TRUE(context.Options.CheckBoxGraphAttach);
}

TEST_F(SettingsFormFixture, TheMailButtonsOpenTheMailerLogAndLastMailOrSayWhyNot) {
    Box("CheckBoxAutoWarning")->click();
    Control<QPushButton>("BitBtnLog")->click();
    // Opening is made to fail only for the last mail, so only that file gets a message, while both
    // paths are still recorded as opened.
    services.ShellOpenWorks = false;
    Control<QPushButton>("BitBtnLastMail")->click();
    EXPECT_EQ(services.Opened, (std::vector<std::string>{(folder / "tmp" / "EmailLog.txt").string(),
                                                         (folder / "tmp" / "email_sav.txt").string()}));
    EXPECT_EQ(services.StandardMessages, std::vector<std::string>{"Cannot open file email_sav.txt"});
    EXPECT_EQ(services.Sounds.back(), "click.wav");
}

}  // namespace
}  // namespace korvane
