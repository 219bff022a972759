/*
 * Tests that a MonitorSession's Start and Close drive the program's start-up and shut-down steps
 * over a fake two-core machine in a temporary folder. The fixture wires a KorvaneContext, a
 * ProcessSnapshot and a MonitorCycle into the session, and RecordingSeams records the subsystem
 * loads and saves. Observe checks visible effects such as folders, log lines, loaded values and
 * counters, and adds each effect once to the seams' step list. Hooked onto the seams, it places
 * those effects between the recorded subsystem calls, so the tests can check their order. The
 * tests also check the view Start returns, the files Close writes, and the messages for missing or
 * failing files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "common/TextFile.h"
#include "monitor/MonitorSession.h"
#include "platform/fake/FakePlatform.h"
#include "settings/PasswordFile.h"
#include "settings/SettingsFile.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
// Used only for the fake memory figures in SetUp.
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
    std::unique_ptr<ProcessSnapshot> snapshot;
    std::unique_ptr<MonitorCycle> cycle;
    std::unique_ptr<MonitorSession> session;
    // Effects already recorded, so each lands in seams.steps once although Observe runs at every
    // seam step and again at the end of a test.
    std::set<std::string> noted;
    // Set just before Close, so a settings.ini the test wrote itself before Start is not taken as
    // one Close saved.
    bool closing = false;

    void SetUp() override {
        // Two processors give three selector items, "CPU 1", "CPU 2" and "CPU ALL". That is why
        // Observe expects three items and index 2 means all cores.
        platform.Processors = 2;
        platform.Processor = {"Test CPU", "GenuineTest", "Family 6", 3200};
        platform.Memory = MemoryStatus{40, 8 * GiB, 5 * GiB, 10 * GiB, 6 * GiB};
        Build(PortableFolders(folder));
    }

    void Build(const ProgramFolders& folders) {
        // Torn down newest first, because the session holds *ctx and *cycle, and the cycle holds
        // *snapshot and members of ctx. All must go before ctx is replaced.
        session.reset();
        cycle.reset();
        snapshot.reset();
        ctx = std::make_unique<KorvaneContext>(folders, platform, clock, random, NumberSeparators{".", ","});
        snapshot =
            std::make_unique<ProcessSnapshot>(platform, clock, ctx->Separators, ctx->DataFolder, ctx->Options,
                                              seams, ctx->Bars, ctx->ProcList, ctx->State.Processes);
        cycle = std::make_unique<MonitorCycle>(ctx->State, ctx->Memory, ctx->Cpu, ctx->CPULog, *snapshot,
                                               ctx->Options, host, services, seams, clock, random,
                                               NumberSeparators{".", ","});
        session = std::make_unique<MonitorSession>(*ctx, seams, *cycle);
    }

    // Notes, between the seams' steps, what the session's other steps have done by then.
    void ObserveTheOtherSteps() {
        // The seams call this between their own recorded steps, so effects noted here fall between
        // those steps in the list.
        seams.onStep = [this] { Observe(); };
    }
    void Observe() {
        const auto note = [this](bool done, const char* step) {
            // insert(...).second is true only the first time a name is noted.
            if (done && noted.insert(step).second) seams.steps.push_back(step);
        };
        note(!ctx->CPUName.empty() && ctx->Cpu.SelectorItems().size() == 3, "processor figures");
        note(fs::is_directory(folder / "tmp") && fs::is_directory(folder / "ext"), "working folders");
        note(!ctx->EventLog.Lines().empty(), "event log started");
        // 13 is the slider value the tests write into settings.ini before Start, so reading it
        // back shows the file was loaded.
        note(ctx->Options.TrackBarVal == 13, "settings loaded");
        // Start sets the countdown to 20 even when it held another value before, as the
        // missing-settings test shows with 180.
        note(ctx->State.Counters.WarningCountdown == 20, "cycle started");
        note(closing && fs::exists(folder / "settings.ini"), "settings saved");
        note(fs::exists(folder / "tmp" / "DetectedLog.txt"), "event log saved");
    }
};

// Everything in a folder, with the folders inside it, as relative names.
std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    // The listing is recursive, so any file or folder added anywhere below changes the set.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// An installed program: its folder holds only what came with it and may not be written, so the
// run's folders, settings and logs go to the data folder under the user's data home, which does
// not exist yet, and the program folder is left as it was.
TEST_F(SessionFixture, AnInstalledProgramWritesOnlyIntoItsDataFolder) {
    std::ofstream(folder / "Readme.txt") << "read me";
    std::ofstream(folder / "antivir.ini") << "[CLAMAV]\r\n";
    const std::set<std::string> shipped = Entries(folder);
    test::TempFolder dataHome;
    // With false as the second argument, the data folder is dataHome/share/korvane, as the
    // assertion checks. Build is rerun so every part uses these folders.
    const ProgramFolders folders = ChooseProgramFolders(folder, false, dataHome / "share");
    ASSERT_EQ(folders.Data, dataHome / "share" / "korvane");
    Build(folders);
    // Where the system refuses writes, as it does for a normal user, a stray write fails loudly.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    session->Start({{1920, 1080, true}});
    const std::vector<std::string> closeErrors = session->Close();
    // Write access is restored before the checks, so the temporary folder can be removed
    // afterwards.
    fs::permissions(folder, fs::perms::owner_all);
    // Google Test builds the message only when the check fails, so front() is reached only when
    // there is at least one error.
    EXPECT_TRUE(closeErrors.empty()) << closeErrors.front();

    EXPECT_EQ(Entries(folder), shipped) << "nothing is written into the program folder";
    for (const char* made : {"tmp", "csv", "log", "ext"})
        EXPECT_TRUE(fs::is_directory(folders.Data / made)) << made;
    EXPECT_TRUE(fs::exists(folders.Data / "settings.ini"));
    EXPECT_TRUE(fs::exists(folders.Data / "tmp" / "DetectedLog.txt"));
    // Each subsystem load or save records the folder it used. There are four in all, two at Start
    // and two at Close.
    EXPECT_EQ(seams.folders, std::vector<fs::path>(4, folders.Data))
        << "the subsystems load and save their files in the data folder";
}

TEST_F(SessionFixture, StartAndCloseRunTheirStepsInOrder) {
    Settings saved;
    saved.TrackBarVal = 13;
    ASSERT_TRUE(WriteSettingsFile(folder / "settings.ini", saved));
    ObserveTheOtherSteps();
    const SessionStartView view = session->Start({{1920, 1080, true}});
    // A last Observe catches effects made after the final seam call, such as settings loaded and
    // cycle started.
    Observe();
    EXPECT_EQ(seams.steps, (std::vector<std::string>{
                               "processor figures", "working folders", "LoadAVCheckList", "event log started",
                               "LoadDetectedCache", "settings loaded", "cycle started"}));
    // A slider value of 13 gives 26 ticks here and in the hand-made file test.
    EXPECT_EQ(ctx->State.Counters.ProcessIntervalTicks, 26) << "the interval follows the loaded slider";
    EXPECT_EQ(view.CoreSelectorItems, (std::vector<std::string>{"CPU 1", "CPU 2", "CPU ALL"}));
    EXPECT_EQ(view.SelectedCore, 2);
    EXPECT_EQ(view.ProcessorTexts.LabelCPUName, ctx->CPUName);
    EXPECT_EQ(view.StatusLine, "Monitoring started at: 2024.03.15 14:30:05");
    EXPECT_EQ(ctx->State.StartTime, clock.now);
    EXPECT_FALSE(view.MultipleMonitorsHint);

    seams.steps.clear();
    // Removing the file means "settings saved" can only be noted if Close writes it again.
    fs::remove(folder / "settings.ini");
    closing = true;
    EXPECT_TRUE(session->Close().empty());
    Observe();
    EXPECT_EQ(seams.steps, (std::vector<std::string>{"settings saved", "SaveAVCheckList", "SaveDetectedCache",
                                                     "event log saved"}));
    seams.steps.clear();
    // A second Close must record no steps at all.
    session->Close();
    EXPECT_TRUE(seams.steps.empty()) << "the close runs once";
}

TEST_F(SessionFixture, TheCloseTellsEveryFileItCouldNotWriteAndStillWritesTheOthers) {
    session->Start({});
    // Only the two saves are made to fail. Close must name both, in this order, and still write
    // the settings and the event log.
    seams.avCheckSaved = Status::Failure("disk full");
    seams.detectedCacheSaved = Status::Failure("permission denied");
    ObserveTheOtherSteps();
    closing = true;
    EXPECT_EQ(session->Close(),
              (std::vector<std::string>{"Could not save the checked-process list: disk full",
                                        "Could not save the detected-process cache: "
                                        "permission denied"}));
    Observe();
    EXPECT_TRUE(noted.count("settings saved"));
    EXPECT_TRUE(noted.count("event log saved"));
}

TEST_F(SessionFixture, AMissingSettingsFileIsToldAndTheCycleStillStarts) {
    // The 180 is set beforehand to show that Start still resets the countdown when the settings
    // file is missing.
    ctx->State.Counters.WarningCountdown = 180;
    const SessionStartView view = session->Start({});
    // Without the file the password is not read and the terms are not shown.
    EXPECT_EQ(view.Messages, std::vector<std::string>{"Could not open settings file!"});
    EXPECT_FALSE(view.Settings.ShowTerms);
    EXPECT_FALSE(view.Settings.Autorun);
    EXPECT_FALSE(view.Settings.Position);
    // Without the file, the options keep their default values.
    EXPECT_TRUE(ctx->Options == Settings{});
    EXPECT_EQ(ctx->State.Counters.WarningCountdown, 20);
}

// A hand-made settings.ini, as a user may have edited it on a machine with two monitors and more
// processors, applied on one monitor and two processors.
TEST_F(SessionFixture, AHandMadeFileIsAppliedInTheStartUpOrder) {
    fs::copy_file(fs::path(KORVANE_TEST_DIR) / "fixtures" / "settings.ini", folder / "settings.ini");
    // The password file sits beside settings.ini. The first Start reads "s3cret" from it, and the
    // second, after it is removed, gets PasswordCheckErrorText and an empty password.
    ASSERT_TRUE(WritePasswordFile(folder / "settings.dat", "s3cret"));
    // The launcher made at the first Start must point at this executable path.
    platform.Executable = folder / "KorvaneFree";

    const SessionStartView view = session->Start({{1920, 1080, true}});
    const Settings& options = ctx->Options;
    EXPECT_EQ(options.TrackBarVal, 13);
    EXPECT_EQ(ctx->State.Counters.ProcessIntervalTicks, 26);
    EXPECT_TRUE(options.CheckBoxMinMax && options.CheckBoxDelta && options.CheckBoxTPIndicator);
    EXPECT_EQ(options.ModEditRecipient, "ops@example.org");
    EXPECT_EQ(options.MCSSLMethod, 2);
    EXPECT_EQ(ctx->State.Processes.SelectedProcStats.Name, "notepad.exe");
    // Left 5000 and top -40 are brought onto the one screen.
    EXPECT_EQ(view.Settings.Position, (WindowPosition{1920 - 768 - 5, 5}));
    // Core 7 does not exist here: the start-up's "CPU ALL" stays selected.
    EXPECT_EQ(view.SelectedCore, 2);
    EXPECT_EQ(ctx->Cpu.SelectedIndex(), 2);
    // The autorun option is only probed: nothing is registered at start-up.
    ASSERT_TRUE(view.Settings.Autorun);
    EXPECT_TRUE(view.Settings.Autorun->Checked);
    EXPECT_EQ(view.Settings.Autorun->IconHint, "Starts at login: none");
    EXPECT_EQ(view.Settings.Autorun->LabelResult, ">Ok");
    EXPECT_TRUE(platform.AutorunEntries.empty());
    EXPECT_TRUE(platform.AutorunUsers.empty());
    // The launcher option makes the missing launcher, once.
    EXPECT_EQ(platform.Shortcuts.at("Korvane"), folder / "KorvaneFree");
    EXPECT_EQ(view.Messages, std::vector<std::string>{platform.Wording.LinkCreated});
    EXPECT_EQ(view.Settings.Password, "s3cret");
    EXPECT_FALSE(view.Settings.ShowTerms);

    // On two monitors the saved place stands; a valid core index is selected.
    std::vector<std::string> lines = ReadLines(folder / "settings.ini").value();
    // Two lines of the fixture are replaced by index, and the file is written back with CR LF
    // endings. The second Start then selects core 1 and shows the terms.
    lines[16] = "1";
    lines[17] = "0";
    ASSERT_TRUE(WriteLinesCrlf(folder / "settings.ini", lines));
    fs::remove(folder / "settings.dat");
    // This is the same session started again, now with two monitors. The launcher made by the
    // first Start is found, so no LinkCreated message is given.
    const SessionStartView second = session->Start({{1920, 1080, true}, {1280, 1024, false}});
    EXPECT_EQ(second.Settings.Position, (WindowPosition{5000, -40}));
    EXPECT_EQ(second.SelectedCore, 1);
    EXPECT_EQ(second.Messages, std::vector<std::string>{PasswordCheckErrorText})
        << "launcher present: silent";
    EXPECT_EQ(second.Settings.Password, "");
    EXPECT_TRUE(second.Settings.ShowTerms);
}

TEST_F(SessionFixture, TheCloseSavesTheOptionsAndTheSelectedCore) {
    session->Start({});
    ctx->Options.TrackBarVal = 42;
    ctx->Options.Left = 100;
    ctx->Options.Top = 200;
    // The selected core is saved as MCCPUSelect, so 1 here reads back as 1.
    ctx->Cpu.Select(1);
    EXPECT_TRUE(session->Close().empty());
    const std::optional<Settings> saved = ReadSettingsFile(folder / "settings.ini");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->TrackBarVal, 42);
    EXPECT_EQ(saved->Left, 100);
    EXPECT_EQ(saved->Top, 200);
    EXPECT_EQ(saved->MCCPUSelect, 1);
}

TEST_F(SessionFixture, TheDisplayOptionsBackgroundMonitorsAndInvitationFollowTheRecord) {
    ctx->Options.CheckBoxMinMax = true;
    ctx->Options.CheckBoxDelta = true;
    ctx->Options.CheckBoxBackground = true;
    ctx->Options.CheckBoxShowQuestions = true;
    // The draws are consumed in order. 3 picks hills3.jpg, and 95 falls in the 90 to 99 range that
    // InvitationFor turns into an invitation.
    random.draws = {3, 95};  // the background, then the invitation
    SessionStartView view = session->Start({{1920, 1080, true}, {1280, 1024, false}, {800, 600, false}});
    EXPECT_TRUE(view.GraphOptions.MinMaxVisible);
    EXPECT_TRUE(view.GraphOptions.DeltaVisible);
    EXPECT_FALSE(view.GraphOptions.TopProcessVisible);
    EXPECT_EQ(view.BackgroundPicture, "hills3.jpg");
    ASSERT_TRUE(view.InvitationToAsk);
    EXPECT_EQ(view.MultipleMonitorsHint, "Multiple [3] monitors detected!");
    // All three monitors are counted, while the hint names the same number.
    EXPECT_EQ(ctx->Monitors.MonitorCount, 3);

    // With options back to defaults and no monitors, the second Start shows no extras.
    ctx->Options = Settings{};
    random.draws = {3, 95};
    view = session->Start({});
    EXPECT_FALSE(view.GraphOptions.MinMaxVisible);
    EXPECT_FALSE(view.BackgroundPicture);
    EXPECT_FALSE(view.InvitationToAsk) << "questions are off";
    // Both draws are used up even though the background and the questions are off.
    EXPECT_TRUE(random.draws.empty()) << "the draws are made all the same";
}

}  // namespace
}  // namespace korvane
