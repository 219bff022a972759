/*
 * Drives the scan window TScanForm through Antivirus, over a FakePlatform whose scripted
 * ProgramOutput and ProgramEnded flag decide what the scanner writes and when it ends. The timer
 * is never started by the tests: each one calls TimerUpdateTimer by hand, then reads the log list,
 * labels and buttons by object name. The last test checks that TAntivirInfoForm shows a product's
 * parameters literally.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <fstream>

#include "ShownText.h"
#include "antivirus/AntivirInfoForm.h"
#include "antivirus/ScanForm.h"
#include "platform/fake/FakePlatform.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"
#include "ui/SoundEffects.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The scan window of a detected scanning daemon in a program folder of its own; the fake platform's
// scanner writes the scripted log and ends when the test says.
FakePlatform DaemonPlatform() {
    FakePlatform platform;
    // The verdict rule's strings match the second test's outputs. A line ending in ": OK" allows
    // marking. A line ending in " FOUND" or " ERROR", or starting with "ERROR:", does not.
    platform.Antivirus.Products = {{"CLAMAV", "ClamAV", "/usr/bin/", "clamdscan", "--no-summary",
                                    "--file-list=", "/usr/sbin/clamd", true,
                                    ScanVerdictRule{": OK", {" FOUND", " ERROR"}, {"ERROR:"}}}};
    platform.Antivirus.MemoryScanItems = "Running executables";
    platform.Antivirus.MemoryScanListsExecutables = true;
    // The scanner program is entered in the fake file table as a regular file, under its folder
    // joined with its program name.
    platform.Files["/usr/bin/clamdscan"].Kind = FileKind::Regular;
    // The spaces and markup are deliberate: the first test expects the log line trimmed and the
    // tags kept as literal text.
    platform.ProgramOutput = "  /opt/<b>x</b>/tool: OK  \n";
    return platform;
}

// Members are built in declaration order, so checkList, clock, folder and services must precede
// form, and form must precede antivirus, which is handed the window.
struct ScanFormFixture : ::testing::Test {
    test::TempFolder folder{"log"};
    FakePlatform platform = DaemonPlatform();
    FixedClock clock;
    test::RecordingServices services;
    AVCheckList checkList;
    TScanForm form{checkList, clock, folder, services, services};
    KnownFingerprints fingerprints;
    Antivirus antivirus{platform, clock, PortableFolders(folder), checkList, form, fingerprints};

    void SetUp() override {
        // Detection by the daemon path must come before registering, and the tool path is
        // registered so a later mark has a check-list entry to update.
        antivirus.DetectAntivirus("/usr/sbin/clamd");
        antivirus.CheckList().RegisterAVCheck("/opt/<b>x</b>/tool");
    }
    QStringList Lines() const {
        QStringList lines;
        // A missing "ListBoxLog" would be dereferenced, so every test relies on the window
        // building it.
        const auto* list = form.findChild<QListWidget*>("ListBoxLog");
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }
    bool Enabled(const char* button) const { return form.findChild<QPushButton*>(button)->isEnabled(); }
};

TEST_F(ScanFormFixture, AProcessScanWaitsShowsItsLogAndMarksTheExecutable) {
    antivirus.StartProcessScan("/opt/<b>x</b>/tool");
    ASSERT_TRUE(form.isVisible());
    // The label shows only the file name. The hint keeps the whole path with its tags as plain
    // text, which ShownHint would have stripped had they been read as markup.
    EXPECT_EQ(test::ShownText(*form.findChild<QLabel*>("LabelItems")), "tool");
    EXPECT_EQ(test::ShownHint(*form.findChild<QLabel*>("LabelItems")), "/opt/<b>x</b>/tool");
    EXPECT_EQ(form.findChild<QLabel*>("LabelLogFile")->text(), "20240315143005_CLAMAVlog.txt");
    // A new scan starts with three log lines and both buttons disabled until the scanner ends.
    EXPECT_EQ(Lines().size(), 3);
    EXPECT_FALSE(Enabled("BitBtnOk"));
    EXPECT_FALSE(Enabled("BitBtnMark"));

    // Thirteen ticks without an end leave the "still working" line last and marking still
    // disabled.
    for (int i = 0; i < 13; ++i) form.TimerUpdateTimer();
    EXPECT_EQ(Lines().back(), "Antivirus is still working ...");
    EXPECT_FALSE(Enabled("BitBtnMark"));

    *platform.ProgramEnded = true;
    // One tick after the end reads the log; the verdict is the line before the last, which follows
    // it.
    form.TimerUpdateTimer();
    const QStringList lines = Lines();
    EXPECT_EQ(lines.at(lines.size() - 2), "/opt/<b>x</b>/tool: OK");
    EXPECT_TRUE(Enabled("BitBtnOk"));
    EXPECT_TRUE(Enabled("BitBtnMark"));

    // Marking hides the window, plays the function sound and stores the log file name on the
    // entry. The upper-case lookup finds it, so lookup ignores case.
    form.BitBtnMarkClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(services.Sounds, std::vector<std::string>{wave::Function});
    EXPECT_EQ(antivirus.CheckList().LookUpAVCheck("/OPT/<B>X</B>/TOOL").VirlogFile,
              "20240315143005_CLAMAVlog.txt");
}

// A file the scan did not report clean is never offered for marking, and the window says why.
TEST_F(ScanFormFixture, AFindingOrAnErrorOffersNoMarkAndSaysWhy) {
    // A finding, an error at the line end and an error at the line start each take the refusal
    // path.
    for (const char* output : {"/opt/<b>x</b>/tool: Eicar-Test-Signature FOUND\n",
                               "/opt/<b>x</b>/tool: Access denied. ERROR\n", "ERROR: Could not connect\n"}) {
        SCOPED_TRACE(output);
        platform.ProgramOutput = output;
        *platform.ProgramEnded = false;
        // 1.0 / 86400 of a day is one second, so each scan gets a log file name of its own.
        clock.now += 1.0 / 86400;
        antivirus.StartProcessScan("/opt/<b>x</b>/tool");
        *platform.ProgramEnded = true;
        form.TimerUpdateTimer();
        EXPECT_TRUE(Enabled("BitBtnOk"));
        EXPECT_FALSE(Enabled("BitBtnMark"));
        EXPECT_EQ(Lines().back(),
                  "The scan reported a threat or an error: the file cannot be marked as checked.");
        // Clicking mark anyway must leave the entry's CheckTime empty.
        form.BitBtnMarkClick();
        EXPECT_TRUE(antivirus.CheckList().LookUpAVCheck("/opt/<b>x</b>/tool").CheckTime.empty());
    }
}

TEST_F(ScanFormFixture, AMemoryScanCannotMarkAndANewScanPreparesTheWindowAgain) {
    ASSERT_TRUE(antivirus.StartMemoryScan());
    // A memory scan names its items with the platform's MemoryScanItems text rather than a file.
    EXPECT_EQ(form.findChild<QLabel*>("LabelItems")->text(), "Running executables");
    for (int i = 0; i < 5; ++i) form.TimerUpdateTimer();
    clock.now += 1.0 / 86400;
    // Starting a scan while the window is open resets the log to three lines and takes the new,
    // one-second-later file name.
    antivirus.StartProcessScan("/opt/<b>x</b>/tool");  // while the window is open
    EXPECT_EQ(Lines().size(), 3);
    EXPECT_EQ(form.findChild<QLabel*>("LabelLogFile")->text(), "20240315143006_CLAMAVlog.txt");

    // Closing only stops the window reading the log; the next memory scan reopens it.
    form.close();  // the scan goes on, its log no longer watched
    clock.now += 1.0 / 86400;
    ASSERT_TRUE(antivirus.StartMemoryScan());
    *platform.ProgramEnded = true;
    form.TimerUpdateTimer();
    // A finished memory scan enables OK but never mark, as it has no single file to mark.
    EXPECT_TRUE(Enabled("BitBtnOk"));
    EXPECT_FALSE(Enabled("BitBtnMark"));
    form.BitBtnOkClick();
    EXPECT_FALSE(form.isVisible());
}

TEST(AntivirInfoForm, ShowsTheProductAndItsParametersAsPlainText) {
    test::RecordingServices services;
    TAntivirInfoForm form(services);
    // The parameter with tags must reach LabelFile as literal text, which ShownText confirms by
    // reading it the way Qt would.
    form.ShowInfo({"CLAMAV", "ClamAV", "/usr/bin/", "clamdscan", "<b>--fdpass</b>", "--file-list="},
                  "/opt/korvane/antivir.ini");
    EXPECT_EQ(form.findChild<QLabel*>("LabelName")->text(), "ClamAV");
    EXPECT_EQ(form.findChild<QLabel*>("LabelFolder")->text(), "/usr/bin/");
    EXPECT_EQ(form.findChild<QLabel*>("LabelProg")->text(), "clamdscan");
    EXPECT_EQ(test::ShownText(*form.findChild<QLabel*>("LabelFile")), "<b>--fdpass</b>");
    EXPECT_EQ(form.findChild<QLabel*>("LabelMem")->text(), "--file-list=");
    EXPECT_EQ(form.findChild<QLabel*>("LabelSet")->text(), "/opt/korvane/antivir.ini");
    EXPECT_TRUE(form.isVisible());
    form.BitBtnOkClick();
    EXPECT_FALSE(form.isVisible());
    // OK hides the info window and plays only the click sound.
    EXPECT_EQ(services.Sounds, std::vector<std::string>{wave::Click});
}

}  // namespace
}  // namespace korvane
