/*
 * Drives MonitorCycle tick by tick on a fake two-core machine, with a fixed clock, scripted random
 * draws and recording host, services and seams, and checks which steps each tick runs and what
 * they leave behind. Every tick reads the memory status. The CPU step runs on every third tick,
 * the process step on a schedule set from the interval, and the graph window resets on ticks 181
 * and 541. CycleRig builds the object graph in member order and calls Start; each test then runs
 * ticks, changes settings or fake results between them, and reads the recorders. ReportingCycle
 * adds a real WarningReporter so reports can be counted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/TextFile.h"
#include "monitor/MonitorCycle.h"
#include "platform/fake/FakePlatform.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

// A cycle on a fake two-core machine that is always half busy, in a program folder of its own.
struct CycleRig {
    FakePlatform platform;
    FixedClock clock;
    ScriptedRandom random;
    Settings settings;
    RecordingHost host;
    test::RecordingServices services;
    RecordingSeams seams;
    MonitorState state;
    // Members are built in declaration order, so each one finds the objects it is given already
    // built; snapshot uses state.Processes, and cycle uses the parts above it.
    CpuSampler sampler{platform};
    CpuStatistics cpu{sampler, NumberSeparators{}};
    MemoryStatistics memory{platform, clock, NumberSeparators{}};
    test::TempFolder folder;
    CpuLog cpuLog{folder, platform, NumberSeparators{}};
    ProcessBarTable bars;
    ProcessList list;
    ProcessSnapshot snapshot{platform, clock, NumberSeparators{}, folder, settings, seams,
                             bars,     list,  state.Processes};
    MonitorCycle cycle{state, memory,   cpu,   cpuLog, snapshot, settings,
                       host,  services, seams, clock,  random,   NumberSeparators{}};

    CycleRig() {
        platform.Processors = 2;
        // 1000 samples cover every test's CPU steps, which come once every third tick.
        for (std::uint64_t s = 0; s < 1000; ++s)
            platform.ProcessorSamples.push_back(
                ProcessorTimes{{{s * 50, s * 100}, {s * 50, s * 100}, {s * 50, s * 100}}});
        SetLoad(40);
        // Taking one sample before Start means the first CPU step, on tick 3, already has an
        // earlier sample.
        sampler.SampleProcessorTimes();
        cpu.SetProcessorCount(2);
        // The start time equals the fixed clock, so the running time reads 0:00:00:00.
        state.StartTime = clock.now;
        cycle.Start();
    }
    void SetLoad(std::uint32_t load) {
        platform.Memory = MemoryStatus{load, 8 * GiB, 8 * GiB * (100 - load) / 100, 10 * GiB, 6 * GiB};
    }
    void RunTicks(int count) {
        for (int i = 0; i < count; ++i) {
            // host.tick is raised before each Tick, so the host records the number of the tick it
            // is in, counting from 1.
            ++host.tick;
            cycle.Tick();
        }
    }
};

struct CycleFixture : ::testing::Test, CycleRig {};

TEST_F(CycleFixture, ProcessStepsFollowTheIntervalSetting) {
    const struct {
        int seconds;
        std::vector<int> ticks;
    } cases[] = {{8, {18, 35, 52}}, {1, {4, 7, 10}}, {60, {122, 243, 364}}};
    // Each case gets a fresh rig. The gaps between steps are 17, 3 and 121 ticks, twice the
    // seconds plus one, and the first step falls one tick after the first gap. Three
    // EnumerateCalls means one enumeration per step.
    for (const auto& c : cases) {
        CycleRig f;
        f.settings.TrackBarVal = c.seconds;
        f.cycle.SetProcessInterval(c.seconds);
        f.RunTicks(c.ticks.back());
        EXPECT_EQ(f.host.processTicks, c.ticks) << c.seconds << " s";
        EXPECT_EQ(f.platform.EnumerateCalls, 3);
    }
}

TEST_F(CycleFixture, AProcessListJustShownIsFilledAtTheNextTick) {
    platform.Processes = {{100, MakeText("app"), 4096, {ImagePathKind::Found, MakeText("/usr/bin/app")}}};
    RunTicks(20);
    ASSERT_EQ(host.processTicks, (std::vector<int>{18}));
    EXPECT_TRUE(list.Rows.empty()) << "hidden: no rows";
    list.WindowVisible = true;
    list.FillWanted = true;
    // A shown list with FillWanted set runs a step on the very next tick, 21, instead of waiting
    // for 35.
    RunTicks(1);
    EXPECT_EQ(host.processTicks, (std::vector<int>{18, 21}));
    EXPECT_FALSE(list.FillWanted);
    EXPECT_EQ(list.Rows.size(), 1u);
    // The next step comes 17 ticks after the fill, at 38.
    RunTicks(17);
    EXPECT_EQ(host.processTicks, (std::vector<int>{18, 21, 38})) << "the interval counts from the fill";
}

TEST_F(CycleFixture, CpuStepOnEveryThirdTick) {
    RunTicks(12);
    EXPECT_EQ(host.cpuTicks, (std::vector<int>{3, 6, 9, 12}));
    // Both cores give 50%, and the label pads the figure to three digits.
    EXPECT_DOUBLE_EQ(cpu.TotalCpuUsage, 50.0);
    EXPECT_EQ(host.lastCpu.LabelCPUUsage, "050%");
}

TEST_F(CycleFixture, OrdinaryTickReadsTheMemoryOnceAndNothingElse) {
    // Samples taken while the rig was built are left out, so only the cycle's calls are compared.
    const int samplesBefore = platform.ProcessorSampleCalls;
    RunTicks(2);
    EXPECT_EQ(platform.MemoryStatusCalls, 2);
    EXPECT_EQ(platform.ProcessorSampleCalls, samplesBefore);
    RunTicks(1);
    EXPECT_EQ(platform.ProcessorSampleCalls, samplesBefore + 1);
    // The rig sets the processor count with SetProcessorCount, so the cycle never asks the
    // platform.
    EXPECT_EQ(platform.ProcessorCountCalls, 0);
}

TEST_F(CycleFixture, WindowExtremesResetOnTicks181And541) {
    // Ticks 181 and 541, 360 apart, reset the window to the current load. Tick 361 ends a graph
    // pass without a reset, so the window keeps the 70 from tick 181 beside the new 30.
    RunTicks(180);
    SetLoad(70);
    RunTicks(1);  // tick 181
    EXPECT_EQ(memory.Stats().WindowMinLoad, 70);
    EXPECT_EQ(memory.Stats().WindowMaxLoad, 70);
    SetLoad(30);
    RunTicks(180);  // through tick 361: a wrap without a reset
    EXPECT_EQ(memory.Stats().WindowMinLoad, 30);
    EXPECT_EQ(memory.Stats().WindowMaxLoad, 70);
    RunTicks(179);
    SetLoad(55);
    RunTicks(1);  // tick 541
    EXPECT_EQ(memory.Stats().WindowMinLoad, 55);
    EXPECT_EQ(memory.Stats().WindowMaxLoad, 55);
    EXPECT_EQ(memory.Stats().HistoryMinLoad, 30);
}

TEST_F(CycleFixture, GraphWrapDrawsForAnAnimationOnlyWhenEnabled) {
    // By tick 181 the random source has been seeded once, and with animations off nothing is
    // animated.
    random.draws = {10, 10};
    RunTicks(181);
    EXPECT_EQ(random.randomizeCalls, 1);
    EXPECT_TRUE(host.animationTicks.empty());
    // With animations on, the next wrap, at tick 541, animates.
    settings.CheckBoxAnim = true;
    random.draws = {60, 49};
    RunTicks(360);
    EXPECT_EQ(host.animationTicks, (std::vector<int>{541}));
}

TEST_F(CycleFixture, StartFillsTheGraphFlatAndArmsTheWarnings) {
    for (const auto& bar : state.Graph.Bars()) {
        EXPECT_EQ(bar.Height, 2);
        EXPECT_EQ(bar.Top, 338);
        EXPECT_EQ(bar.Brush, colours::MedGray);
        EXPECT_EQ(bar.Hint, "14:30:05 - Memory Load: 1% CPU: 00% Perf.: 00%");
    }
    EXPECT_EQ(state.Counters.WarningCountdown, 20);
    RunTicks(1);
    const HistoryBar& newest = state.Graph.Bars().back();
    // The newest bar is for load 40: height 80, top 260. CPU is still 0 because its step first
    // runs on tick 3, so perf is 100 - (0 + 40) div 5 = 92.
    EXPECT_EQ(newest.Height, 80);
    EXPECT_EQ(newest.Top, 260);
    EXPECT_EQ(newest.Brush, LevelOf(memory.Stats().CombinedPerf).Colour);
    EXPECT_EQ(newest.Hint, "14:30:05 - Memory Load: 40% CPU: 00% Perf.: 92%");
    EXPECT_EQ(host.runtime, "0:00:00:00");
}

TEST_F(CycleFixture, FailingMemoryStatusIsShownOncePerStreakWithoutStoppingTheTick) {
    RunTicks(1);
    // The failure on tick 2 is shown without waiting, so the tick runs to its end.
    platform.Memory = Result<MemoryStatus>::Failure("/proc/meminfo: Permission denied");
    RunTicks(1);
    const std::vector<std::string> once{"GetMem Error!"};
    EXPECT_EQ(services.MessagesWithoutWaiting, once);
    EXPECT_TRUE(services.Messages.empty()) << "a message that waits would hold the tick";
    EXPECT_EQ(state.Graph.Bars().back().Height, 0);
    EXPECT_EQ(state.Counters.GraphTick, 2);
    EXPECT_EQ(state.Counters.CpuTick, 2);

    RunTicks(5);
    EXPECT_EQ(services.MessagesWithoutWaiting, once) << "the same streak";
    // One good tick ends the streak, so the next failure is shown again.
    SetLoad(40);
    RunTicks(1);
    platform.Memory = Result<MemoryStatus>::Failure("/proc/meminfo: Permission denied");
    RunTicks(2);
    EXPECT_EQ(services.MessagesWithoutWaiting, (std::vector<std::string>{"GetMem Error!", "GetMem Error!"}))
        << "a new streak";
}

TEST_F(CycleFixture, ProcessStepTextsAndCounters) {
    // firefox's 858,992,640 bytes show as 838,860 KB. bash's path read fails and gives the warning
    // below.
    platform.Processes = {
        {0, MakeText("idle"), 0, {}},
        {4, MakeText("System"), 4096, {}},
        {900,
         MakeText("firefox"),
         858992640,
         {ImagePathKind::Found, MakeText("/usr/lib/firefox/firefox")}},  // 10 % of 8 GiB
        {901, MakeText("bash"), 4096, {ImagePathKind::Failed, MakeText("Permission denied")}}};
    settings.CheckBoxAutoExport = true;
    settings.TrackBarVal = 2;
    std::filesystem::create_directories(folder / "csv");
    std::filesystem::create_directories(folder / "tmp");
    RunTicks(18);
    EXPECT_TRUE(std::filesystem::exists(folder / "csv" / "ProcList.csv")) << "export with the option on";
    EXPECT_EQ(host.lastProcess.LabelTopProcess, "firefox  10.00%  838,860KB");
    EXPECT_EQ(host.lastProcess.TopProcessHint, "/usr/lib/firefox/firefox");
    EXPECT_EQ(host.lastProcess.LabelTPName, "firefox");
    EXPECT_EQ(
        host.warning,
        "Could not read the executable path of 1 process: bash [901] Permission denied. Try run as Admin!");
    EXPECT_EQ(host.indicators.LabelProcCount, "4|4");
    EXPECT_EQ(services.Sounds, (std::vector<std::string>{"topprocess.wav"}));
    EXPECT_EQ(host.lastProcess.LabelPageFile, "4,096");
    EXPECT_EQ(state.Processes.TopProcWorkingSet, 0u);
    EXPECT_EQ(state.Counters.ProcessIntervalTicks, 4);
    EXPECT_EQ(host.gearFrames, (std::vector<int>{0}));
    EXPECT_EQ(seams.lastFlags.ProcessCountHit, false);  // option off
    RunTicks(1);
    EXPECT_EQ(state.Processes.ProcessCount, 0);  // only on ticks whose process step ran
}

// The warning line is set once a pass: a warning that stands is not hidden and shown again, and
// one that no longer holds is cleared.
TEST_F(CycleFixture, EveryProcessStepSetsTheWarningLineOnce) {
    platform.Processes = {
        {901, MakeText("bash"), 4096, {ImagePathKind::Failed, MakeText("Permission denied")}}};
    // After the first step at tick 18, each RunTicks(5) below holds exactly one process step.
    settings.TrackBarVal = 2;
    const std::string unread =
        "Could not read the executable path of 1 process: bash [901] Permission denied. Try run as Admin!";
    RunTicks(18);
    EXPECT_EQ(host.warnings, (std::vector<std::string>{unread}));
    RunTicks(5);
    EXPECT_EQ(host.warnings, (std::vector<std::string>{unread, unread}));
    // Once bash's path can be read, the next step sets an empty warning line.
    platform.Processes[0].Path = {ImagePathKind::Found, MakeText("/usr/bin/bash")};
    RunTicks(5);
    EXPECT_EQ(host.warnings, (std::vector<std::string>{unread, unread, ""}));
}

// The detection's save failure reaches the panel's status line after the snapshot that met it.
TEST_F(CycleFixture, ASaveFailureOfTheSnapshotIsShownInTheStatusLine) {
    settings.TrackBarVal = 2;
    seams.snapshotDoneMessage = "Could not save the process detection data: disk full";
    RunTicks(18);
    ASSERT_GE(seams.snapshotsDone, 1);
    // The host's status line gets the seams' message once for every snapshot done.
    EXPECT_EQ(host.info, std::vector<std::string>(static_cast<std::size_t>(seams.snapshotsDone),
                                                  *seams.snapshotDoneMessage));
}

TEST_F(CycleFixture, GearThatCannotLoadHidesForGood) {
    settings.TrackBarVal = 1;
    // Interval 1 puts steps on ticks 4, 7 and 10. The gear shows frame 0 once and, since it fails
    // to load, is not shown again while the steps go on.
    cycle.SetProcessInterval(1);
    host.gearLoads = false;
    RunTicks(10);
    EXPECT_EQ(host.gearFrames, (std::vector<int>{0}));
    EXPECT_EQ(host.processTicks.size(), 3u);
}

TEST_F(CycleFixture, WarningConditions) {
    settings.CheckBoxSysLoad = true;
    // The padded " 40 " still reads as 40, and load 40 against it is a hit, as is 50% CPU against
    // 50 once the CPU step runs on tick 3.
    settings.SuperEditValue = " 40 ";
    settings.CheckBoxCPUUsage = true;
    settings.SuperEditValue3 = "50";
    settings.CheckBoxNewPrDetected = true;
    seams.newProcesses = 2;
    RunTicks(3);
    EXPECT_TRUE(seams.lastFlags.SystemLoadHit);
    EXPECT_TRUE(seams.lastFlags.CpuUsageHit);
    EXPECT_FALSE(seams.lastFlags.NewProcessHit);  // cleared on the first tick
    EXPECT_EQ(seams.newProcesses, 0);

    // An empty threshold and a non-numeric one give no hit.
    settings.SuperEditValue = "";
    settings.SuperEditValue3 = "abc";
    settings.CheckBoxNewPrDetected = false;
    seams.newProcesses = 1;
    RunTicks(3);
    EXPECT_FALSE(seams.lastFlags.SystemLoadHit);
    EXPECT_FALSE(seams.lastFlags.CpuUsageHit);
    EXPECT_FALSE(seams.lastFlags.NewProcessHit);
    EXPECT_EQ(seams.newProcesses, 1);  // left for when the option is on
}

TEST_F(CycleFixture, CountdownStopsAtZeroAndArmsTheMailIcon) {
    settings.CheckBoxAutoWarning = true;
    // The countdown starts at 20 from Start and stands at 1 after 19 ticks. Ticks 20 and 21 each
    // find it at zero and arm the mail icon.
    RunTicks(19);
    EXPECT_EQ(host.mailArmed, 0);
    EXPECT_EQ(seams.lastCountdown, 1);
    RunTicks(2);
    EXPECT_EQ(state.Counters.WarningCountdown, 0);
    EXPECT_EQ(host.mailArmed, 2);
}

// The report step in the cycle: a lasting condition is reported every 720 cycles; a new process
// found while the reports pause is consumed and never reported.
struct ReportingCycle : CycleFixture {
    ReportingCycle() {
        std::filesystem::create_directories(folder / "tmp");
        settings.CheckBoxAutoWarning = true;
        // The tmp folder holds the report files, and the seams get the real reporter declared
        // below.
        seams.reporter = &reporter;
    }
    int Reports() const {
        // Counts the host's "start" calls, one for each report made.
        return static_cast<int>(std::count(reportHost.calls.begin(), reportHost.calls.end(), "start"));
    }
    RecordingReportHost reportHost;
    // reportHost is declared first, so it is built before the reporter that is given it.
    WarningReporter reporter{folder.Path(), settings, clock, {}, "", reportHost};
};

TEST_F(ReportingCycle, ALastingConditionIsReportedEvery720Cycles) {
    settings.CheckBoxSysLoad = true;
    settings.SuperEditValue = "40";
    // Load 40 meets the threshold from tick 1, but the first countdown holds the report until tick
    // 20. The countdown is then 720, so the next report comes 720 ticks later.
    RunTicks(19);
    EXPECT_EQ(Reports(), 0);
    RunTicks(1);  // the countdown of the first showing has run out
    EXPECT_EQ(Reports(), 1);
    EXPECT_EQ(state.Counters.WarningCountdown, 720);
    RunTicks(719);
    EXPECT_EQ(Reports(), 1);
    RunTicks(1);
    EXPECT_EQ(Reports(), 2);
}

TEST_F(ReportingCycle, ANewProcessFoundWhileReportsPauseIsNotReportedLater) {
    settings.CheckBoxNewPrDetected = true;
    seams.newProcesses = 1;
    // The process is consumed on tick 1 while the countdown runs, so no report follows it even
    // after reports resume.
    RunTicks(20);
    EXPECT_EQ(Reports(), 0);  // found on the first tick, while the countdown ran
    EXPECT_EQ(seams.newProcesses, 0);
    RunTicks(100);
    EXPECT_EQ(Reports(), 0);
    // A process found after the countdown ended is reported on the next tick, and the host sees an
    // export call.
    seams.newProcesses = 1;
    RunTicks(1);
    EXPECT_EQ(Reports(), 1);
    EXPECT_THAT(reportHost.calls, ::testing::Contains("export"));
}

TEST_F(CycleFixture, CpuStepLogsAboveTheThresholdWithTheWarningSound) {
    std::filesystem::create_directories(folder / "tmp");
    settings.CheckBoxCPULog = true;
    settings.ModComboCPULog = 4;  // "50": a usage of exactly 50 does not log
    RunTicks(3);
    EXPECT_TRUE(services.Sounds.empty());
    settings.ModComboCPULog = 3;  // "40"
    RunTicks(3);
    EXPECT_EQ(services.Sounds, (std::vector<std::string>{"warning.wav"}));
    EXPECT_EQ(cpuLog.Records(), 5u);
    // The file must hold as many lines as the log counts records.
    const auto lines = ReadLines(folder / "tmp" / "CPULog.txt");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 5u);
    EXPECT_EQ(lines->back(), "2024.03.15 14:30:05: CPU ALL usage exceeded 40% Value:50.00 Max:50.00");
}

TEST_F(CycleFixture, SamplerErrorIsToldOnceInTheStatusLine) {
    // With no samples scripted, every CPU step fails. Over three steps the error is told once, and
    // the usage shows 000%.
    platform.ProcessorSamples.clear();
    RunTicks(9);
    ASSERT_EQ(host.info.size(), 1u);
    EXPECT_EQ(host.info[0], "CPU usage is not available: no processor sample scripted");
    EXPECT_EQ(host.lastCpu.LabelCPUUsage, "000%");
}

// The start-up memory scan runs once per run, at the first snapshot tick after a product was
// detected, before that snapshot; the product's mark follows every snapshot while one is detected.
TEST_F(CycleFixture, StartUpMemoryScanOncePerRunAfterTheDetection) {
    // With the default interval, the first snapshot is at tick 18 and the next three at 35, 52 and
    // 69, all inside the 17 × 3 ticks run after the product appears.
    const struct {
        bool option;
        bool starts;
        int scans;
        std::vector<std::string> info;
    } cases[] = {{false, true, 0, {}},
                 {true, true, 1, {"Boot and memory scanned for viruses!"}},
                 {true, false, 1, {"Could not start memory scan!"}}};
    for (const auto& c : cases) {
        CycleRig f;
        f.settings.CheckBoxMemScan = c.option;
        f.seams.memoryScanStarts = c.starts;
        f.RunTicks(18);  // one snapshot without a product
        EXPECT_EQ(f.seams.memoryScans, 0);
        EXPECT_TRUE(f.host.antivirusMarks.empty());
        // From here the seams report a detected product. The scan, when the option is on, starts
        // at the next snapshot, and its result goes to the status line.
        f.seams.antivirus = {"CLAMAV", "ClamAV", "/usr/bin/", "clamdscan", "", ""};
        f.host.info.clear();
        f.RunTicks(17 * 3);
        EXPECT_EQ(f.seams.memoryScans, c.scans) << c.option << c.starts;
        EXPECT_EQ(f.host.info, c.info);
        EXPECT_EQ(f.host.antivirusMarks, std::vector<std::string>(3, "ClamAV"));
    }
}

}  // namespace
}  // namespace korvane
