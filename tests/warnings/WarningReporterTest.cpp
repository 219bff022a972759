#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    ReporterFixture() { settings.CheckBoxAutoWarning = true; }
    test::TempFolder folder{"tmp"};
    Settings settings;
    FixedClock clock;
    RecordingReportHost host;
    WarningReporter reporter{folder.Path(), settings, clock, {".", ","}, "", host};
};

TEST_F(ReporterFixture, AReportWritesTheFileStartsTheMailerPausesSixMinutesAndClearsTheFlags) {
    settings.CheckBoxGraphAttach = true;
    int countdown = 0;
    WarningFlags flags{true, false, false, true};
    reporter.MakeWarningReport(countdown, flags);
    EXPECT_EQ(countdown, 720);
    EXPECT_FALSE(flags.NewProcessHit || flags.CpuUsageHit);
    EXPECT_THAT(host.calls,
                ElementsAre("mail red", "snapshot 85", "figures", "export", "start",
                            "info E-mail has been sent: 2024.03.15 14:30:05", "sound notification.wav"));
    const auto written = ReadLines(ReportFilePath(folder.Path()));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->front(), "[HOST] This is an Auto generated report of Korvane application.");
    EXPECT_THAT(*written, Contains("DETECTED EVENT: CPU usage is greater/equal to 85%"));
}

TEST_F(ReporterFixture, AMailerThatCannotStartIsToldOnTheWarningLine) {
    host.startable = false;
    int countdown = -3;
    WarningFlags flags{false, true, false, false};
    reporter.MakeWarningReport(countdown, flags);
    EXPECT_EQ(countdown, 720);
    EXPECT_THAT(host.calls, ElementsAre("mail red", "figures", "start", "warning Cannot start Tavrel!"));
    EXPECT_EQ(WarningReporter(folder.Path(), settings, clock, {}, ".exe", host).CannotStartText(),
              "Cannot start Tavrel.exe!");
}

TEST_F(ReporterFixture, TheTestMessageWritesItsBodyAndStartsTheMailerWithoutPausingOrSounds) {
    EXPECT_TRUE(reporter.SendTestMessage());
    EXPECT_THAT(host.calls, ElementsAre("snapshot 85", "figures", "start"));
    const auto written = ReadLines(ReportFilePath(folder.Path()));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->front(), "This is a TEST message from the Korvane application.");

    host.startable = false;
    EXPECT_FALSE(reporter.SendTestMessage());
}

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
    EXPECT_FALSE(std::filesystem::exists(ReportFilePath(folder.Path())));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuietReports,
    ::testing::Values(QuietCase{"CountdownRunning", 1, true, {false, true, false, false}},
                      QuietCase{"WarningsOff", 0, false, {false, true, false, false}},
                      QuietCase{"NothingHolds", 0, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
