#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "monitor/MonitorSession.h"
#include "monitor/UnbuiltSubsystems.h"
#include "platform/fake/FakePlatform.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

// A session over a fake two-core machine in a fresh program folder, its subsystems recorded.
struct SessionFixture : ::testing::Test {
    test::TempFolder folder;
    FakePlatform platform;
    FixedClock clock;
    ScriptedRandom random;
    RecordingSeams seams;
    RecordingHost host;
    test::RecordingServices services;
    std::unique_ptr<KorvaneContext> ctx;
    std::unique_ptr<MonitorCycle> cycle;
    std::unique_ptr<MonitorSession> session;
    std::set<std::string> noted;

    void SetUp() override {
        platform.Processors = 2;
        platform.Processor = {"Test CPU", "GenuineTest", "Family 6", 3200};
        platform.Memory = MemoryStatus{40, 8 * GiB, 5 * GiB, 10 * GiB, 6 * GiB};
        ctx = std::make_unique<KorvaneContext>(folder, platform, clock, random, NumberSeparators{".", ","},
                                               seams);
        cycle = std::make_unique<MonitorCycle>(ctx->State, ctx->Memory, ctx->Cpu, ctx->CPULog, ctx->Snapshot,
                                               ctx->Options, host, services, seams, clock, random,
                                               NumberSeparators{".", ","});
        session = std::make_unique<MonitorSession>(*ctx, *cycle);
    }

    // Notes, between the seams' steps, what the session's other steps have done by then.
    void ObserveTheOtherSteps() {
        seams.onStep = [this] { Observe(); };
    }
    void Observe() {
        const auto note = [this](bool done, const char* step) {
            if (done && noted.insert(step).second) seams.steps.push_back(step);
        };
        note(!ctx->CPUName.empty() && ctx->Cpu.SelectorItems().size() == 3, "processor figures");
        note(fs::is_directory(folder / "tmp") && fs::is_directory(folder / "ext"), "working folders");
        note(!ctx->EventLog.Lines().empty(), "event log started");
        note(ctx->State.Counters.WarningCountdown == 20, "cycle started");
        note(fs::exists(folder / "tmp" / "DetectedLog.txt"), "event log saved");
    }
};

TEST_F(SessionFixture, StartAndCloseRunTheirStepsInOrder) {
    ObserveTheOtherSteps();
    const SessionStartView view = session->Start({{1920, 1080, true}});
    Observe();
    EXPECT_EQ(seams.steps, (std::vector<std::string>{"processor figures", "working folders",
                                                     "LoadAVCheckList", "LoadDetectedCache",
                                                     "event log started", "LoadSettings", "cycle started"}));
    EXPECT_EQ(view.CoreSelectorItems, (std::vector<std::string>{"CPU 1", "CPU 2", "CPU ALL"}));
    EXPECT_EQ(view.SelectedCore, 2);
    EXPECT_EQ(view.ProcessorTexts.LabelCPUName, ctx->CPUName);
    EXPECT_EQ(view.StatusLine, "Monitoring started at: 2024.03.15 14:30:05");
    EXPECT_EQ(ctx->State.StartTime, clock.now);
    EXPECT_FALSE(view.MultipleMonitorsHint);

    seams.steps.clear();
    EXPECT_TRUE(session->Close().empty());
    Observe();
    EXPECT_EQ(seams.steps, (std::vector<std::string>{"SaveSettings", "SaveAVCheckList", "SaveDetectedCache",
                                                     "event log saved"}));
    seams.steps.clear();
    session->Close();
    EXPECT_TRUE(seams.steps.empty()) << "the close runs once";
}

TEST_F(SessionFixture, AMissingSettingsFileIsToldAndTheCycleStillStarts) {
    for (const bool found : {true, false}) {
        SCOPED_TRACE(found);
        seams.settingsFound = found;
        ctx->State.Counters.WarningCountdown = 180;
        const SessionStartView view = session->Start({});
        EXPECT_EQ(view.Messages, found ? std::vector<std::string>{}
                                       : std::vector<std::string>{"Could not open settings file!"});
        EXPECT_EQ(ctx->State.Counters.WarningCountdown, 20);
    }
    // Until the settings subsystem reads the file, the program has none, and says so.
    std::ofstream(folder / "settings.ini") << "0\n";
    EXPECT_FALSE(UnbuiltSubsystems{}.LoadSettings(folder));
}

TEST_F(SessionFixture, TheDisplayOptionsBackgroundMonitorsAndInvitationFollowTheRecord) {
    ctx->Options.CheckBoxMinMax = true;
    ctx->Options.CheckBoxDelta = true;
    ctx->Options.CheckBoxBackground = true;
    ctx->Options.CheckBoxShowQuestions = true;
    random.draws = {3, 95};  // the background, then the invitation
    SessionStartView view = session->Start({{1920, 1080, true}, {1280, 1024, false}, {800, 600, false}});
    EXPECT_TRUE(view.GraphOptions.MinMaxVisible);
    EXPECT_TRUE(view.GraphOptions.DeltaVisible);
    EXPECT_FALSE(view.GraphOptions.TopProcessVisible);
    EXPECT_EQ(view.BackgroundPicture, "hills3.jpg");
    ASSERT_TRUE(view.InvitationToAsk);
    EXPECT_EQ(view.MultipleMonitorsHint, "Multiple [3] monitors detected!");
    EXPECT_EQ(ctx->Monitors.MonitorCount, 3);

    ctx->Options = Settings{};
    random.draws = {3, 95};
    view = session->Start({});
    EXPECT_FALSE(view.GraphOptions.MinMaxVisible);
    EXPECT_FALSE(view.BackgroundPicture);
    EXPECT_FALSE(view.InvitationToAsk) << "questions are off";
    EXPECT_TRUE(random.draws.empty()) << "the draws are made all the same";
}

}  // namespace
}  // namespace korvane
