/*
 * Drives a WarningReporter through scripted host and clock doubles and checks, by the ordered list
 * of calls the host records, when a warning report is written, when the mailer is started, and how
 * each mailer's end is told. The fixture creates a temporary folder whose tmp subfolder receives
 * the report, turns automatic warnings on, and shares its settings, clock and host with the
 * reporter, so tests change these before calling. A report resets the countdown to 720 and clears
 * the flags. Calls made while the countdown runs report nothing new but still tell each ended
 * mailer's outcome once. Cases with the countdown running, warnings off or no flags set leave
 * everything untouched.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "common/TextFile.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"
#include "warnings/WarningReporter.h"

namespace korvane {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct ReporterFixture : ::testing::Test {
    // Automatic warnings are on for every test here; QuietReports turns them off for one case.
    ReporterFixture() { settings.CheckBoxAutoWarning = true; }
    test::TempFolder folder{"tmp"};
    Settings settings;
    FixedClock clock;
    RecordingReportHost host;
    // An empty suffix follows the mailer's name, so the cannot-start text reads without an
    // extension; the separators match those of the report tests.
    WarningReporter reporter{folder.Path(), settings, clock, {".", ","}, "", host};
};

TEST_F(ReporterFixture, AReportWritesTheFileStartsTheMailerPausesSixMinutesAndClearsTheFlags) {
    // The graph option is on here, and the expected calls below include snapshot and export steps
    // that the tests leaving it off do not show.
    settings.CheckBoxGraphAttach = true;
    int countdown = 0;
    WarningFlags flags{true, false, false, true};
    reporter.MakeWarningReport(countdown, flags);
    // The countdown starts at 0, so a report is due; afterwards it is 720 and both set flags are
    // cleared.
    EXPECT_EQ(countdown, 720);
    EXPECT_FALSE(flags.NewProcessHit || flags.CpuUsageHit);
    EXPECT_THAT(host.calls, ElementsAre("mail red", "snapshot 85", "figures", "written", "export", "start",
                                        "info E-mail report handed to the mailer"));
    // The mailer's output is directed to a file in the tmp folder.
    EXPECT_EQ(host.tavrelOutput, folder / "tmp" / "TavrelOutput.txt");
    const auto written = ReadLines(ReportFilePath(folder.Path()));
    ASSERT_TRUE(written);
    // The computer name comes from the host double, not from the figures used in the report tests.
    EXPECT_EQ(written->front(), "[HOST] This is an Auto generated report of Korvane application.");
    EXPECT_THAT(*written, Contains("DETECTED EVENT: CPU usage is greater/equal to 85%"));
}

// A mailer end to script: its exit status, or none when it ended without one, and the host calls
// expected to tell it.
struct MailerEndCase {
    const char* name;
    std::optional<int> status;
    std::vector<std::string> told;
};

void PrintTo(const MailerEndCase& c, std::ostream* os) { *os << c.name; }

class MailerEnds : public ReporterFixture, public ::testing::WithParamInterface<MailerEndCase> {};

// Nothing is told while the mailer runs; its exit status, once it has ended, is told once, on the
// next cycle, and a failure is kept in the event log.
TEST_P(MailerEnds, AreToldOnceByTheirExitStatus) {
    int countdown = 0;
    WarningFlags flags{false, true, false, false};
    reporter.MakeWarningReport(countdown, flags);
    host.calls.clear();
    // The countdown is now 720 and the mailer still runs, so this call makes no host call at all.
    reporter.MakeWarningReport(countdown, flags);
    EXPECT_THAT(host.calls, IsEmpty());

    host.mailer->Ended = true;
    host.mailer->Status = GetParam().status;
    // Two calls follow the end: the first tells the outcome and the second must add nothing.
    reporter.MakeWarningReport(countdown, flags);
    reporter.MakeWarningReport(countdown, flags);
    EXPECT_EQ(host.calls, GetParam().told);
}

// A file of the tmp folder as the event line names it, with the system's separator.
std::string InTmp(const char* name) { return (std::filesystem::path("tmp") / name).string(); }

// Status 0 gives the sent line and a sound; status 1 names the mail log in the event line; no
// status names the mailer's output file.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailerEnds,
    ::testing::Values(
        MailerEndCase{
            "Sent", 0, {"info E-mail has been sent: 2024.03.15 14:30:05", "sound notification.wav"}},
        MailerEndCase{"Failed",
                      1,
                      {"warning E-mail sending failed: 2024.03.15 14:30:05 (see the mail log)",
                       "event 2024.03.15_14:30:05 | E-MAIL SENDING FAILED: Tavrel ended with status 1, see " +
                           InTmp("EmailLog.txt")}},
        MailerEndCase{
            "EndedWithoutStatus",
            std::nullopt,
            {"warning E-mail sending failed: 2024.03.15 14:30:05 (see the mail log)",
             "event 2024.03.15_14:30:05 | E-MAIL SENDING FAILED: Tavrel did not run to its end, see " +
                 InTmp("TavrelOutput.txt")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReporterFixture, TwoMailersRunningAtOnceAreEachToldWhenTheyEnd) {
    int countdown = 0;
    WarningFlags flags{false, true, false, false};
    reporter.MakeWarningReport(countdown, flags);
    // The first mailer's script is kept while the test message starts a second mailer with a fresh
    // script.
    const auto first = host.mailer;
    host.mailer = std::make_shared<ScriptedMailerRun::Script>();
    // An empty optional means the test message was handed over without failure.
    EXPECT_FALSE(reporter.SendTestMessage());
    host.calls.clear();

    // The second mailer ends first, with status 1, and is told first; the first mailer then ends
    // with no status set here and is told as sent.
    host.mailer->Ended = true;
    host.mailer->Status = 1;
    reporter.MakeWarningReport(countdown, flags);
    first->Ended = true;
    reporter.MakeWarningReport(countdown, flags);
    EXPECT_THAT(host.calls,
                ElementsAre("warning E-mail sending failed: 2024.03.15 14:30:05 (see the mail log)",
                            ::testing::StartsWith("event "), "info E-mail has been sent: 2024.03.15 14:30:05",
                            "sound notification.wav"));
    EXPECT_THAT(host.mailOutcomes,
                ElementsAre("failed Tavrel ended with status 1, see " + InTmp("EmailLog.txt"),
                            "sent E-mail has been sent: 2024.03.15 14:30:05"));
}

TEST_F(ReporterFixture, AMailerThatCannotStartIsToldOnTheWarningLineAndInTheEventLog) {
    host.startable = false;
    // A negative countdown also counts as due.
    int countdown = -3;
    WarningFlags flags{false, true, false, false};
    reporter.MakeWarningReport(countdown, flags);
    EXPECT_EQ(countdown, 720);
    // Graph attachment is off, so no snapshot is taken; the cannot-start text goes both to the
    // warning line and to the event log.
    EXPECT_THAT(host.calls,
                ElementsAre("mail red", "figures", "written", "start", "warning Cannot start Tavrel!",
                            "event 2024.03.15_14:30:05 | E-MAIL NOT SENT: Cannot start Tavrel!"));
    EXPECT_THAT(host.mailOutcomes, ElementsAre("failed Cannot start Tavrel!"));
    // A non-empty suffix is appended to the mailer's name in the cannot-start text.
    EXPECT_EQ(WarningReporter(folder.Path(), settings, clock, {}, ".exe", host).CannotStartText(),
              "Cannot start Tavrel.exe!");
}

// The mailer would send whatever report is left in tmp, an older one: it is not started at all.
TEST_F(ReporterFixture, AReportThatCannotBeWrittenIsToldAndTheMailerNotStarted) {
    // Removing the tmp folder makes writing the report fail.
    std::filesystem::remove_all(folder / "tmp");
    const std::string told = "Cannot write the e-mail report: " + ReportFilePath(folder.Path()).string();
    int countdown = 0;
    WarningFlags flags{true, false, false, false};
    reporter.MakeWarningReport(countdown, flags);
    // The failed report still resets the countdown and clears the flag.
    EXPECT_EQ(countdown, 720);
    EXPECT_FALSE(flags.NewProcessHit);
    ASSERT_EQ(host.calls.size(), 4u);
    EXPECT_THAT(host.calls, ::testing::Not(Contains("start")));
    // Both messages carry the report path and then, after a colon, a further reason.
    EXPECT_THAT(host.calls[2], ::testing::StartsWith("warning " + told + ": "));
    EXPECT_THAT(host.calls[3],
                ::testing::StartsWith("event 2024.03.15_14:30:05 | E-MAIL NOT SENT: " + told + ": "));

    host.calls.clear();
    // The test message returns the same write failure after taking the snapshot and figures, and
    // starts nothing.
    const auto failure = reporter.SendTestMessage();
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, ::testing::StartsWith(told + ": "));
    EXPECT_THAT(host.calls, ElementsAre("snapshot 85", "figures"));
}

TEST_F(ReporterFixture, TheTestMessageWritesItsBodyAndStartsTheMailerWithoutPausingOrSounds) {
    // The test message takes a snapshot even with the graph option at its fixture value, and it
    // plays no sound and leaves the countdown alone.
    EXPECT_EQ(reporter.SendTestMessage(), std::nullopt);
    EXPECT_THAT(host.calls,
                ElementsAre("snapshot 85", "figures", "start", "info E-mail report handed to the mailer"));
    const auto written = ReadLines(ReportFilePath(folder.Path()));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->front(), "This is a TEST message from the Korvane application.");

    host.startable = false;
    // When the mailer cannot start, the cannot-start text is returned as the failure.
    EXPECT_EQ(reporter.SendTestMessage(), "Cannot start Tavrel!");
}

// A case in which no report may be made: the countdown, the warning setting and the flags to start
// from.
struct QuietCase {
    const char* name;
    int countdown;
    bool autoWarning;
    WarningFlags flags;
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class QuietReports : public ReporterFixture, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietReports, MakeNoReportAndKeepTheFlags) {
    settings.CheckBoxAutoWarning = GetParam().autoWarning;
    int countdown = GetParam().countdown;
    WarningFlags flags = GetParam().flags;
    reporter.MakeWarningReport(countdown, flags);
    EXPECT_EQ(countdown, GetParam().countdown);
    EXPECT_EQ(flags.SystemLoadHit, GetParam().flags.SystemLoadHit);
    EXPECT_THAT(host.calls, IsEmpty());
    // No report file appears either, since nothing was written.
    EXPECT_FALSE(std::filesystem::exists(ReportFilePath(folder.Path())));
}

// A running countdown, warnings turned off, or no flag set each stop the report.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuietReports,
    ::testing::Values(QuietCase{"CountdownRunning", 1, true, {false, true, false, false}},
                      QuietCase{"WarningsOff", 0, false, {false, true, false, false}},
                      QuietCase{"NothingHolds", 0, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
