/*
 * Tests the run-at-startup box and the desktop shortcut against a FakePlatform whose fields seed
 * the state the code reads and record what it writes. RunAtStartupClicked is checked for creating
 * and removing the "Korvane" entry, and for the view it returns when the system refuses or reports
 * success without effect. AutorunAtStart is checked to describe the present state without changing
 * it. KeepDesktopShortcut is checked to give a message only when it creates or removes the
 * shortcut.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/fake/FakePlatform.h"
#include "settings/Autorun.h"

namespace korvane {
namespace {

using testing::ElementsAre;

struct AutorunFixture : testing::Test {
    FakePlatform os;
    const std::filesystem::path program = "/opt/korvane/korvane";
    // The fake reports this path as the running executable, so an entry pointing here counts as
    // this program's own.
    void SetUp() override { os.Executable = program; }
};

TEST_F(AutorunFixture, CheckingMakesTheEntryForTheRunningProgram) {
    const AutorunView view = RunAtStartupClicked(os, true);
    EXPECT_TRUE(view.Checked);
    EXPECT_TRUE(view.IconShown);
    EXPECT_EQ(view.LabelResult, ">Ok");
    EXPECT_TRUE(view.Messages.empty());
    EXPECT_EQ(os.AutorunEntries.at("Korvane"), program);
    // os.User is untouched here, and the creation is expected to name "tester".
    EXPECT_THAT(os.AutorunUsers, ElementsAre("tester"));
}

TEST_F(AutorunFixture, AnEmptyUserNameCreatesForSystem) {
    // A name of only spaces counts as empty.
    os.User = "  ";
    RunAtStartupClicked(os, true);
    EXPECT_THAT(os.AutorunUsers, ElementsAre("SYSTEM"));
}

// The box shows what the system reports: a creation that fails, or that reports success without an
// entry appearing, unchecks it again with the message.
TEST_F(AutorunFixture, ACreationThatDidNotTakeEffectPutsTheBoxBack) {
    // The platform's error text comes first in Messages, followed by the generic "Could not set".
    os.AutorunCreateError = "/home/u/.config/autostart/Korvane.desktop: Permission denied";
    AutorunView view = RunAtStartupClicked(os, true);
    EXPECT_FALSE(view.Checked);
    EXPECT_FALSE(view.IconShown);
    EXPECT_EQ(view.LabelResult, ">Autorun Disabled!");
    EXPECT_THAT(view.Messages, ElementsAre(os.AutorunCreateError, "Could not set"));

    os.AutorunCreateError.clear();
    // This creation raises no error, but no entry appears, so the box is still unchecked and only
    // the generic message is given.
    os.AutorunCreateTakesEffect = false;
    view = RunAtStartupClicked(os, true);
    EXPECT_FALSE(view.Checked);
    EXPECT_THAT(view.Messages, ElementsAre("Could not set"));

    // A second kind of entry is enough.
    os.AutorunValues.insert("Korvane");
    // AutorunCreateTakesEffect is still false here, yet the value alone checks the box.
    EXPECT_TRUE(RunAtStartupClicked(os, true).Checked);
}

TEST_F(AutorunFixture, UncheckingRemovesOrPutsTheBoxBack) {
    os.AutorunEntries["Korvane"] = program;
    AutorunView view = RunAtStartupClicked(os, false);
    EXPECT_FALSE(view.Checked);
    EXPECT_EQ(view.LabelResult, ">Autorun Disabled!");
    EXPECT_TRUE(os.AutorunEntries.empty());

    // The removal goes to the entry; a value of the second kind stays and keeps the box checked.
    os.AutorunValues.insert("Korvane");
    // The entry map is already empty from the step above, so only the value remains. The box stays
    // checked with ">Ok", and the message says the unset failed.
    view = RunAtStartupClicked(os, false);
    EXPECT_TRUE(view.Checked);
    EXPECT_EQ(view.LabelResult, ">Ok");
    EXPECT_THAT(view.Messages, ElementsAre("Could not unset"));

    os.AutorunValues.clear();
    os.AutorunEntries["Korvane"] = program;
    // The removal error is reported before the generic message, and the entry keeps the box
    // checked.
    os.AutorunRemoveError = "read-only";
    view = RunAtStartupClicked(os, false);
    EXPECT_TRUE(view.Checked);
    EXPECT_THAT(view.Messages, ElementsAre("read-only", "Could not unset"));
}

struct StartCase {
    const char* Name;
    bool Checked;
    bool Entry;       // an entry for this program
    bool StaleEntry;  // an entry for another program
    bool Value;
    std::optional<std::string> Hint;
};

// Prints only the case name in gtest failure output.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.Name; }

class AutorunAtStartTest : public AutorunFixture, public testing::WithParamInterface<StartCase> {};

TEST_P(AutorunAtStartTest, HintIconAndLabelWithoutChangingAnything) {
    const StartCase& c = GetParam();
    if (c.Entry) os.AutorunEntries["Korvane"] = program;
    // This writes the same key as Entry, so a stale path would replace this program's path. No
    // case sets both.
    if (c.StaleEntry) os.AutorunEntries["Korvane"] = "/elsewhere/korvane";
    if (c.Value) os.AutorunValues.insert("Korvane");
    // A snapshot of the entries, so the test can prove that AutorunAtStart changes nothing; an
    // empty AutorunUsers shows that nothing was created either.
    const auto entriesBefore = os.AutorunEntries;
    const AutorunView view = AutorunAtStart(os, c.Checked);
    EXPECT_EQ(view.Checked, c.Checked);
    EXPECT_EQ(view.IconShown, c.Checked);
    EXPECT_EQ(view.LabelResult, c.Checked ? ">Ok" : ">Autorun Disabled!");
    EXPECT_EQ(view.IconHint, c.Hint);
    EXPECT_TRUE(view.Messages.empty());
    EXPECT_EQ(os.AutorunEntries, entriesBefore);
    EXPECT_TRUE(os.AutorunUsers.empty());
}

// With the box checked, the hint names a value when one exists, otherwise an entry for this
// program, otherwise none. An entry for another path counts as none. With the box unchecked, there
// is no hint.
INSTANTIATE_TEST_SUITE_P(
    States, AutorunAtStartTest,
    testing::Values(StartCase{"Off", false, true, false, false, std::nullopt},
                    StartCase{"Entry", true, true, false, false, "Starts at login: entry"},
                    StartCase{"ValueWinsOverEntry", true, true, false, true, "Starts at login: value"},
                    StartCase{"StaleEntry", true, false, true, false, "Starts at login: none"},
                    StartCase{"Nothing", true, false, false, false, "Starts at login: none"}));

TEST(DesktopShortcut, FollowsTheBoxWithItsMessages) {
    FakePlatform os;
    const std::filesystem::path folder = "/opt/korvane";
    EXPECT_EQ(KeepDesktopShortcut(os, folder, true),
              "A shortcut has been auto created on your Desktop and includes runas Admin privileges!");
    // The shortcut is keyed "Korvane" and points at KorvaneFree in the given folder, with no
    // suffix yet.
    EXPECT_EQ(os.Shortcuts.at("Korvane"), folder / "KorvaneFree");
    // The shortcut already exists, so nothing is done and no message is given; unchecking likewise
    // gives a message only on the first removal.
    EXPECT_EQ(KeepDesktopShortcut(os, folder, true), std::nullopt) << "present: silent";
    EXPECT_EQ(KeepDesktopShortcut(os, folder, false), "Software Shortcut has been removed from the Desktop!");
    EXPECT_EQ(KeepDesktopShortcut(os, folder, false), std::nullopt);

    os.Suffix = ".exe";
    // ShortcutTarget appends the platform suffix: ".exe" turns KorvaneFree into KorvaneFree.exe.
    EXPECT_EQ(ShortcutTarget(os, folder), folder / "KorvaneFree.exe");
    os.ShortcutError = "Permission denied";
    // The shortcut was removed above, so a creation is attempted, and the platform's error text is
    // returned in place of the success message.
    EXPECT_EQ(KeepDesktopShortcut(os, folder, true), "Permission denied");
}

}  // namespace
}  // namespace korvane
