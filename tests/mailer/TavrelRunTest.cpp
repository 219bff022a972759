/*
 * Drives TavrelRun, the report mailer's run, with a recording host, fixed mail sources, a scripted
 * transport and a fixed clock, then checks what it logged, which steps the host saw, what reached
 * the transport and which files are left on disk. The fixture writes a three-line CRLF report
 * before each test body. Run() calls Start, then SendReport, then reads Succeeded; tests that need
 * a different transport or folder repeat that same order by hand. Every failure case is one
 * parameterised test whose arrange step breaks a single input before the graph is written and the
 * run begins. The last test runs on a filesystem with no free space left.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "common/TextFile.h"
#include "mailer/RecordingTavrelHost.h"
#include "mailer/TavrelRun.h"
#include "support/FileBytes.h"
#include "support/FullFileSystem.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
namespace fs = std::filesystem;

// Answers the exchange as scripted and keeps what it was asked to send.
class ScriptedTransport final : public MailTransport {
public:
    // Stores the endpoint, the message and each attachment's file name. It runs the connected
    // callback only when the scripted outcome says the connection was made, then returns that
    // outcome unchanged. calls counts invocations, so a failure case can tell whether the run got
    // as far as sending.
    SendOutcome Send(const SmtpEndpoint& e, const MailMessage& m,
                     const std::function<void()>& onConnected) override {
        ++calls;
        endpoint = e;
        message = m;
        for (const auto& a : m.Attachments) attached.push_back(a.FileName);
        if (outcome.Connected) onConnected();
        return outcome;
    }
    int calls = 0;
    // The default is connected and successful; failure cases overwrite it in their arrange step,
    // before Run.
    SendOutcome outcome{true, Status::Success()};
    SmtpEndpoint endpoint;
    MailMessage message;
    std::vector<std::string> attached;
};

// The graph is switched on as an attachment in the sources' settings, and a three-line report sits
// in tmp/email.txt before any test body runs. Each test therefore only adds or removes what it is
// about.
struct TavrelFixture : ::testing::Test {
    TavrelFixture() {
        sources.settings->GraphAttach = true;
        EXPECT_TRUE(WriteLinesCrlf(folder / "tmp/email.txt", {"line one", "line two", "line three"}));
    }
    // Start comes before SendReport, and Succeeded is read only after the send; every test in this
    // file keeps that order.
    void Run() {
        TavrelRun run(folder.Path(), host, sources, transport, clock);
        run.Start();
        run.SendReport();
        succeeded = run.Succeeded();
    }
    void WriteFile(const fs::path& relative, const std::string& bytes) {
        ASSERT_TRUE(WriteFileAtomic(folder / relative, bytes));
    }

    // The temporary folder is made with tmp and csv subfolders: the report, the log and the graph
    // go in tmp, and the process lists go in csv.
    test::TempFolder folder{"tmp", "csv"};
    test::RecordingTavrelHost host;
    test::FixedMailSources sources{"boss@example.com", "smtp.example.com"};
    ScriptedTransport transport;
    FixedClock clock;  // 2024-03-15
    bool succeeded = false;
};

TEST_F(TavrelFixture, SendsTheReportWithItsAttachmentsLogsEveryStepAndCleansUp) {
    WriteFile("tmp/korvane_graph.jpg", "jpeg");
    WriteFile("csv/TopList_20240315.csv", "top");
    WriteFile("csv/DetectedList_20240315.csv", "detected");
    // This list carries the day before the fixed clock's date, so it must stay out of the
    // attachments; only the two lists named for the clock's day are attached.
    WriteFile("csv/TopList_20240314.csv", "yesterday");
    Run();

    EXPECT_THAT(
        test::LogTexts(host.log),
        ElementsAre("Application started", "Processing...", "E-mail body line count: 3",
                    "Applying settings...", "Attaching files...", "Attaching Graph file...",
                    "Attaching Top Process List File...", "Attaching Detected Process List File...",
                    "Connecting to SMTP Server...", "Sending E-mail...", "Sending finished succesfully!",
                    "Application now quit in 5 secs after cleaning up...", " "));
    // On success the host sees a 2000 ms wait after connecting and a 5000 ms wait before closing.
    // The failure cases below expect an 8000 ms wait as well.
    EXPECT_THAT(host.steps, ElementsAre("mail shown", "connected", "wait 2000", "bits", "green", "ok",
                                        "wait 5000", "closed"));
    EXPECT_TRUE(succeeded);
    EXPECT_THAT(transport.attached,
                ElementsAre("korvane_graph.jpg", "TopList_20240315.csv", "DetectedList_20240315.csv"));
    const MailMessage& m = transport.message;
    EXPECT_EQ(m.FromName, "Korvane");
    EXPECT_EQ(m.FromAddress, "monitor@example.com");
    EXPECT_THAT(m.Recipients, ElementsAre("boss@example.com"));
    EXPECT_EQ(m.Subject, "Korvane Automatic Warning");
    EXPECT_EQ(m.Organization, "Orvik");
    EXPECT_THAT(m.BodyLines, ElementsAre("line one", "line two", "line three"));
    EXPECT_EQ(transport.endpoint.Password, "secret");

    // After a successful send the report and the graph are gone, and the report's lines survive as
    // email_sav.txt. The log on disk equals every line the host was given.
    EXPECT_FALSE(fs::exists(folder / "tmp/email.txt"));
    EXPECT_FALSE(fs::exists(folder / "tmp/korvane_graph.jpg"));
    EXPECT_THAT(*ReadLines(folder / "tmp/email_sav.txt"), ElementsAre("line one", "line two", "line three"));
    EXPECT_EQ(*ReadLines(folder / "tmp/EmailLog.txt"), host.log);
    EXPECT_EQ(host.sourcePanel, "Backup: email_sav.txt");
    EXPECT_EQ(host.logPanel, "Log: " + (folder / "tmp/EmailLog.txt").string());
    EXPECT_EQ(host.shown.Server, "smtp.example.com");
}

// The log is appended to: the earlier run's two lines stay first, and the new run's lines follow,
// stamped with the fixed clock's time.
TEST_F(TavrelFixture, AnEarlierLogStaysAndTheNewRunFollowsIt) {
    ASSERT_TRUE(
        WriteLinesCrlf(folder / "tmp/EmailLog.txt", {"2024.03.14 10:00:00 Application started", " "}));
    Run();
    const auto written = *ReadLines(folder / "tmp/EmailLog.txt");
    ASSERT_GT(written.size(), 3u);
    EXPECT_EQ(written[0], "2024.03.14 10:00:00 Application started");
    EXPECT_EQ(written[1], " ");
    EXPECT_EQ(written[2], "2024.03.15 14:30:05 Application started");
}

// name is also the test name, with spaces turned into underscores. It singles out "no report", the
// only case in which tmp/email.txt is expected to be gone.
struct FailureCase {
    const char* name;
    // This runs on the fixture after its constructor, so it can undo the settings or the report
    // the fixture set up.
    std::function<void(TavrelFixture&)> arrange;
    std::vector<std::string> logged;
    bool transportCalled;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class TavrelFailures : public TavrelFixture, public ::testing::WithParamInterface<FailureCase> {};

// Whatever fails, the report stays for the next run, the log says why and the run ends on its own.
TEST_P(TavrelFailures, KeepTheReportLogWhyAndEnd) {
    GetParam().arrange(*this);
    WriteFile("tmp/korvane_graph.jpg", "jpeg");
    Run();
    EXPECT_THAT(test::LogTexts(host.log), IsSupersetOf(GetParam().logged));
    EXPECT_THAT(test::LogTexts(host.log),
                IsSupersetOf({"Email sending failed! Please see the logfile.",
                              "Application now quit in 5 secs after cleaning up..."}));
    EXPECT_EQ(transport.calls > 0, GetParam().transportCalled);
    EXPECT_FALSE(succeeded);
    EXPECT_THAT(host.steps, IsSupersetOf({"failed", "wait 8000", "wait 5000", "closed"}));
    // Only the no-report case removed the report itself. Every other failure leaves the report,
    // and the graph, for the next run.
    EXPECT_EQ(fs::exists(folder / "tmp/email.txt"), GetParam().name != std::string("no report"));
    EXPECT_TRUE(fs::exists(folder / "tmp/korvane_graph.jpg"));
    EXPECT_FALSE(fs::exists(folder / "tmp/email_sav.txt"));
    EXPECT_EQ(*ReadLines(folder / "tmp/EmailLog.txt"), host.log);
}

// Missing settings, a missing report and both address cases fail before the transport is reached,
// so transportCalled is false for them.
INSTANTIATE_TEST_SUITE_P(
    Runs, TavrelFailures,
    ::testing::Values(
        FailureCase{"no settings",
                    [](TavrelFixture& f) { f.sources.settings.reset(); },
                    {"Cannot open settings file!"},
                    false},
        FailureCase{"no report",
                    [](TavrelFixture& f) { fs::remove(f.folder / "tmp/email.txt"); },
                    {"Cannot open Email file!"},
                    false},
        FailureCase{"connect error",
                    [](TavrelFixture& f) {
                        // Not connected: the run logs the transport's error text and, on top of
                        // that, a server connection error.
                        f.transport.outcome = {false, Status::Failure("Couldn't connect to server")};
                    },
                    {"Error: Couldn't connect to server", "Server connection error!"},
                    true},
        FailureCase{"send error",
                    [](TavrelFixture& f) {
                        // Connected but refused, as with a denied login: only the transport's
                        // error is logged.
                        f.transport.outcome = {true, Status::Failure("Login denied")};
                    },
                    {"Error: Login denied"},
                    true},
        FailureCase{"no recipient address",
                    [](TavrelFixture& f) { f.sources.settings->Recipient = "not an address; ,"; },
                    {"Recipient skipped, not an e-mail address: not an address",
                     "Error: no recipient e-mail address to send to"},
                    false},
        FailureCase{"sender not an address",
                    [](TavrelFixture& f) { f.sources.settings->Sender = "Korvane"; },
                    {"Error: the sender is not an e-mail address: Korvane"},
                    false}),
    [](const auto& info) {
        // Parameter names may not contain spaces, so each space becomes an underscore.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

// The box stays open while the send goes on (the host's box never waits), and the log keeps its
// text for when the box has closed with the program.
TEST_F(TavrelFixture, APasswordFileThatFailsItsCheckIsToldThenTheSendGoesOnWithWhatItGave) {
    // The password check fails, but the reader still hands over its text. The run shows one
    // message and sends with that text unchanged, and it still succeeds.
    sources.password = {false, "garbled"};
    Run();
    const std::string told = "E-mail PW CRC error! Please set an e-mail password in program Settings.";
    EXPECT_THAT(host.messages, ElementsAre(told));
    EXPECT_EQ(transport.endpoint.Password, "garbled");
    EXPECT_THAT(test::LogTexts(host.log),
                IsSupersetOf(std::vector<std::string>{told, "Sending finished succesfully!"}));
    EXPECT_TRUE(succeeded);
}

TEST_F(TavrelFixture, AnEmptyGraphIsNotAttachedAndTheRestIsSent) {
    // A zero-length graph is logged and left out, while the top list for the day is still
    // attached.
    WriteFile("tmp/korvane_graph.jpg", "");
    WriteFile("csv/TopList_20240315.csv", "top");
    Run();
    EXPECT_THAT(test::LogTexts(host.log), IsSupersetOf({"Graph file size is zero, attaching failed!"}));
    EXPECT_THAT(transport.attached, ElementsAre("TopList_20240315.csv"));
}

TEST_F(TavrelFixture, SeveralRecipientsGoToEachAndAMalformedOneIsSkipped) {
    // Recipients are split on both ";" and ",", with surrounding spaces dropped. The address with
    // a doubled "@" is logged and skipped, and the empty piece after the last ";" adds no
    // recipient.
    sources.settings->Recipient = " a@example.com; b@@example.com , c@example.org;";
    Run();
    EXPECT_THAT(transport.message.Recipients, ElementsAre("a@example.com", "c@example.org"));
    EXPECT_THAT(test::LogTexts(host.log),
                IsSupersetOf({"Recipient skipped, not an e-mail address: b@@example.com"}));
}

TEST_F(TavrelFixture, AnAttachmentRemovedAfterItWasAttachedIsStillSentWhole) {
    WriteFile("csv/TopList_20240315.csv", "top processes");
    // The exchange runs after the attach step: the file goes in between.
    struct RemovingTransport final : MailTransport {
        fs::path victim;
        std::string read;
        // Removes the file only after the message is built, then rewinds and reads the open handle
        // the attachment carries. The full text still comes back, because the attachment holds an
        // open file rather than a path. The read is capped at 64 bytes, which is enough for the
        // 13-byte text.
        SendOutcome Send(const SmtpEndpoint&, const MailMessage& m, const std::function<void()>&) override {
            fs::remove(victim);
            char buffer[64] = {};
            std::rewind(m.Attachments.at(0).File.get());
            read.assign(buffer, std::fread(buffer, 1, sizeof buffer, m.Attachments.at(0).File.get()));
            return {true, Status::Success()};
        }
    } removing;
    removing.victim = folder / "csv/TopList_20240315.csv";
    TavrelRun run(folder.Path(), host, sources, removing, clock);
    run.Start();
    run.SendReport();
    EXPECT_EQ(removing.read, "top processes");
    EXPECT_THAT(test::LogTexts(host.log), IsSupersetOf({"Sending finished succesfully!"}));
}

// On a full disk the report is still sent and kept as the copy of the last sent report; the log
// that cannot be rewritten stays as it was, and the window says why.
TEST(TavrelOnAFullDisk, SendsKeepsTheSentReportAndLeavesTheLogWhole) {
    test::FullFileSystem disk;
    // The test skips itself where no full filesystem can be set up; Unavailable gives the reason.
    if (!disk.Unavailable().empty()) GTEST_SKIP() << disk.Unavailable();
    fs::create_directory(disk / "tmp");
    ASSERT_TRUE(WriteLinesCrlf(disk / "tmp/email.txt", {"line one", "line two"}));
    const fs::path logFile = disk / "tmp/EmailLog.txt";
    ASSERT_TRUE(WriteLinesCrlf(logFile, {"2024.03.14 10:00:00 Application started", " "}));
    const std::string earlierLog = test::ReadBytes(logFile);
    // The report and an earlier log are written while there is still room. The disk is then
    // filled, so every later write that needs space fails.
    disk.Fill();
    ASSERT_FALSE(disk.HasRoom());

    test::RecordingTavrelHost host;
    test::FixedMailSources sources{"boss@example.com", "smtp.example.com"};
    ScriptedTransport transport;
    FixedClock clock;
    TavrelRun run(disk.Path(), host, sources, transport, clock);
    run.Start();
    run.SendReport();

    EXPECT_TRUE(run.Succeeded());
    // The send itself needs no space. The report still ends up in email_sav.txt byte for byte, and
    // tmp/email.txt is gone.
    EXPECT_FALSE(fs::exists(disk / "tmp/email.txt"));
    EXPECT_EQ(test::ReadBytes(disk / "tmp/email_sav.txt"), "line one\r\nline two\r\n");
    EXPECT_EQ(host.sourcePanel, "Backup: email_sav.txt");
    // The log that could not be rewritten keeps its earlier bytes. The failure reaches the host's
    // log with the system's no-space message.
    EXPECT_EQ(test::ReadBytes(logFile), earlierLog);
    EXPECT_THAT(test::LogTexts(host.log), IsSupersetOf({"Cannot write the log file: " + logFile.string() +
                                                        ": " + std::strerror(ENOSPC)}));
    // A failed write leaves no file with ".tmp-" in its name behind in tmp.
    for (const auto& entry : fs::directory_iterator(disk / "tmp"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace korvane
