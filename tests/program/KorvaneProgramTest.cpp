#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "ProgramFolder.h"
#include "common/TextFile.h"
#include "detection/DetectedCache.h"
#include "detection/DetectedEventLog.h"
#include "mailer/SmtpTestServer.h"
#include "processes/TopList.h"
#include "settings/PasswordFile.h"
#include "settings/SettingsFile.h"
#include "support/ChildProgram.h"
#include "support/FileBytes.h"
#include "support/FullFileSystem.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The local date as yyyymmdd, from the C library rather than the program's own clock.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

// Limits for a loaded machine; a healthy run takes a fraction of each.
constexpr auto StartBound = 60s;
constexpr auto EndBound = 30s;
// The warning step waits ten seconds after the start before its first report.
constexpr auto MailBound = 90s;

// Korvane as its user runs it: the program folder the build lays out, copied into a fresh folder
// with the files a user who has accepted the terms leaves there, started offscreen in a session of
// its own, and ended by the termination signal a logout sends.
struct KorvaneProgram : ::testing::Test {
    KorvaneProgram() : programFolder(folder.Path()) {
        test::LayOutProgramFolder(folder);
        // The terms accepted and no invitation asked, so nothing waits for an answer; the first
        // process snapshot a second and a half after the start.
        settings.TermsAccepted = true;
        settings.CheckBoxShowQuestions = false;
        settings.TrackBarVal = 1;
    }

    void Start(std::vector<std::string> environment = {}) {
        WriteSettings();
        Launch(std::move(environment));
    }
    void WriteSettings() {
        ASSERT_TRUE(WriteSettingsFile(programFolder / SettingsFileName, settings));
        ASSERT_TRUE(WritePasswordFile(programFolder / PasswordFileName, password));
    }
    void Launch(std::vector<std::string> environment = {}) {
        const auto session = test::OffscreenSession(home);
        environment.insert(environment.begin(), session.begin(), session.end());
        korvane = std::make_unique<test::ChildProgram>(programFolder / "KorvaneFree", environment,
                                                       folder / "output.txt");
    }

    // Waits for condition while Korvane runs; false when it ended or the bound passed first.
    bool WhileRunning(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
        return test::WaitUntil([&] { return condition() || !korvane->Running(); }, bound) && condition();
    }

    // The termination signal, and Korvane's end within the bound; false if it did not end well.
    bool Terminate() {
        korvane->Signal(SIGTERM);
        const std::optional<int> status = korvane->WaitForEnd(EndBound);
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }

    std::string Output() const { return test::ReadBytes(folder / "output.txt"); }

    std::vector<fs::path> TopListFiles() const {
        std::vector<fs::path> files;
        std::error_code none;
        for (const auto& entry : fs::directory_iterator(folder / "csv", none))
            if (entry.path().filename().string().starts_with("TopList_")) files.push_back(entry.path());
        return files;
    }

    test::TempFolder folder;
    // Where the program is started from, and so where it writes: the laid-out folder, unless a
    // test shows it elsewhere.
    fs::path programFolder;
    test::TempFolder home;
    Settings settings;
    std::string password = "s3cret!";
    std::unique_ptr<test::ChildProgram> korvane;
};

// The first snapshot writes the day's top-process file and the detected-process cache; the
// termination signal then runs the close sequence, which saves the settings and the cache again.
TEST_F(KorvaneProgram, RunsUnattendedAndTheTerminationSignalSavesItsFiles) {
    const std::string dayAtStart = Today();
    Start();
    ASSERT_TRUE(WhileRunning(
        [&] { return !TopListFiles().empty() && fs::exists(DetectedCache::FilePath(folder)); }, StartBound))
        << "no first snapshot; the program said:\n"
        << Output();
    ASSERT_TRUE(Terminate()) << Output();
    EXPECT_THAT(Output(), Not(HasSubstr("Could not save"))) << "the close sequence reported an error";

    const std::optional<Settings> saved = ReadSettingsFile(folder / SettingsFileName);
    ASSERT_TRUE(saved) << "settings.ini is unreadable";
    EXPECT_TRUE(saved->Left && saved->Top) << "the window's place is saved";
    EXPECT_TRUE(saved->MCCPUSelect) << "the selected core is saved";
    Settings expected = settings;
    expected.Left = saved->Left;
    expected.Top = saved->Top;
    expected.MCCPUSelect = saved->MCCPUSelect;
    EXPECT_EQ(*saved, expected) << "every option the program was started with comes back";

    DetectedCache cache;
    EXPECT_EQ(cache.LoadDetectedCache(folder), std::nullopt);
    EXPECT_GT(cache.DetectedCount(), 1);
    EXPECT_TRUE(cache.FindDetected("KorvaneFree", fs::canonical(folder / "KorvaneFree").string()))
        << "the program sees itself running";

    const std::vector<fs::path> topLists = TopListFiles();
    ASSERT_EQ(topLists.size(), 1u);
    const auto lines = ReadLines(topLists.front());
    ASSERT_TRUE(lines);
    ASSERT_GE(lines->size(), 2u) << "the header and the first top process";
    EXPECT_EQ(lines->front(), TopListHeader());
    EXPECT_THAT((std::vector<std::string>{"TopList_" + dayAtStart + ".csv", "TopList_" + Today() + ".csv"}),
                Contains(topLists.front().filename().string()))
        << "the file of the day it was written";
}

// Korvane's folder on a disk that is full: it starts, runs and ends on the termination signal as
// always, tells why its files could not be saved, and leaves each of them as it was; once there is
// room, the next run saves again. The day's top-process file goes to a folder on a disk with room,
// which shows that the run got as far as its first snapshot.
TEST_F(KorvaneProgram, OnAFullDiskItRunsEndsAndLeavesItsFilesWhole) {
    test::FullFileSystem disk(1024 * 1024);
    if (!disk.Unavailable().empty()) GTEST_SKIP() << disk.Unavailable();
    fs::create_directory(folder / "csv");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        ASSERT_TRUE(disk.Lend(entry.path(), entry.path().filename())) << entry.path();
    programFolder = disk.Path();
    fs::create_directory(disk / "tmp");

    // What an earlier run left: a detected program and the event log that goes with it.
    DetectedCache cache;
    TDetectedProcData record;
    record.Name = "earlier";
    record.Path = "/usr/bin/earlier";
    cache.AddDetected(record);
    ASSERT_TRUE(cache.SaveDetectedCache(disk));
    DetectedEventLog log;
    (void)log.StartEventLog(disk, 45000.0);
    ASSERT_TRUE(log.SaveEventLog(disk));
    WriteSettings();
    const std::vector<fs::path> kept = {SettingsFileName, PasswordFileName, "tmp/Detected.dat",
                                        "tmp/DetectedLog.txt"};
    std::vector<std::string> before;
    for (const fs::path& file : kept) before.push_back(test::ReadBytes(disk / file));

    disk.Fill();
    ASSERT_FALSE(disk.HasRoom());
    Launch();
    ASSERT_TRUE(WhileRunning([&] { return !TopListFiles().empty(); }, StartBound))
        << "no first snapshot; the program said:\n"
        << Output();
    ASSERT_TRUE(Terminate()) << "it ends by itself although its files cannot be saved:\n" << Output();

    const std::string noSpace = std::strerror(ENOSPC);
    EXPECT_THAT(Output(), HasSubstr("Could not save the settings: " + (disk / SettingsFileName).string() +
                                    ": " + noSpace));
    EXPECT_THAT(Output(), HasSubstr((disk / "tmp/Detected.dat").string() + ": " + noSpace));
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(test::ReadBytes(disk / kept[i]), before[i]) << kept[i] << " is as it was";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(disk.Path()))
        EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".tmp-"))) << "a temporary file is left";

    // With room again, the next run makes its backup at the start and saves at its end.
    disk.Free();
    Launch();
    ASSERT_TRUE(WhileRunning([&] { return fs::exists(DetectedCache::BackupPath(disk)); }, StartBound))
        << "no start with room; the program said:\n"
        << Output();
    ASSERT_TRUE(Terminate()) << Output();
    EXPECT_THAT(Output(), Not(HasSubstr("Could not save")));
    const std::optional<Settings> saved = ReadSettingsFile(disk / SettingsFileName);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->Left && saved->Top) << "the close saved the window's place";
}

// The terms not yet accepted: their window waits in a loop of its own while the panel already
// monitors. A logout then still ends the program through its close sequence, and the terms stay
// unaccepted.
TEST_F(KorvaneProgram, TheTerminationSignalEndsItWhileTheTermsWait) {
    settings.TermsAccepted = false;
    Start();
    ASSERT_TRUE(WhileRunning([&] { return !TopListFiles().empty(); }, StartBound))
        << "no first snapshot; the program said:\n"
        << Output();
    ASSERT_TRUE(Terminate()) << Output();
    const std::optional<Settings> saved = ReadSettingsFile(folder / SettingsFileName);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->TermsAccepted);
    EXPECT_TRUE(saved->Left && saved->Top) << "the close sequence saved the window's place";
}

// A warning condition that always holds (at least one process running): when the countdown after the
// start has run out, Korvane writes the report and starts the mailer beside it, which sends the
// report to the loopback server and quits.
TEST_F(KorvaneProgram, AWarningReportReachesTheMailServerThroughTavrel) {
    settings.CheckBoxAutoWarning = true;
    settings.CheckBoxPrCount = true;
    settings.SuperEditValue2 = "1";
    settings.ModEditRecipient = "boss@example.com";
    settings.ModEditSender = "monitor@example.com";
    settings.ModEditSMTP = "127.0.0.1";
    settings.MCPortSelect = 2;
    settings.CheckBoxTLS = true;
    test::SmtpTestServer server("starttls", password);
    // Tavrel inherits Korvane's environment, and with it the test server's port and authority.
    Start(
        {"TAVREL_TEST_SMTP_PORT=" + std::to_string(server.Port()), "TAVREL_TEST_CA_FILE=" + server.CaFile()});

    const fs::path mailLog = folder / "tmp" / "EmailLog.txt";
    const auto logged = [&](const std::string& text) {
        const auto lines = ReadLines(mailLog);
        return lines &&
               std::ranges::any_of(*lines, [&](const std::string& line) { return line.ends_with(text); });
    };
    ASSERT_TRUE(WhileRunning(
        [&] {
            return logged(" Sending finished succesfully!") ||
                   logged(" Email sending failed! Please see the logfile.");
        },
        MailBound))
        << "no mail sent; Korvane said:\n"
        << Output() << "\nthe mailer's log:\n"
        << test::ReadBytes(mailLog);
    EXPECT_TRUE(test::WaitUntil([&] { return test::RunningCopies(folder / "Tavrel") == 0; }, EndBound))
        << "the mailer quits by itself";
    ASSERT_TRUE(Terminate()) << Output();

    EXPECT_TRUE(logged(" Sending finished succesfully!")) << test::ReadBytes(mailLog);
    EXPECT_THAT(server.Summary(), HasSubstr("subject: Korvane Automatic Warning\n"));
    EXPECT_THAT(server.Summary(), HasSubstr("envelope-to: boss@example.com\n"));
    EXPECT_THAT(server.Body(), HasSubstr("] This is an Auto generated report of Korvane application.\r\n"));
    EXPECT_THAT(server.Body(), HasSubstr("DETECTED EVENT: process count is greater/equal to 1\r\n"));
    EXPECT_EQ(server.Auth(), "LOGIN monitor@example.com s3cret!\n");
    EXPECT_FALSE(fs::exists(folder / "tmp" / "email.txt")) << "a sent report is put aside";
}

}  // namespace
}  // namespace korvane
