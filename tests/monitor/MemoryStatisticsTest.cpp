/*
 * Checks MemoryStatistics against a fake platform. Each tick sets the platform's memory status for
 * a load and calls UpdateMemoryStatistics with a CPU usage and a theoretical need in KB; the test
 * then reads the returned view and the Stats it keeps. The free functions for combined
 * performance, its levels, the delta and the running time are tested directly with fixed numbers.
 */
#include <gtest/gtest.h>

#include "monitor/MemoryStatistics.h"
#include "platform/fake/FakePlatform.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

// RAM is 8 GiB with (100 - load)% free; the page file is 10 GiB with 6 GiB free. For load 37, 8192
// MB × 63% = 5160.96 MB is free.
MemoryStatus Memory(std::uint32_t load) {
    return MemoryStatus{load, 8 * GiB, 8 * GiB * (100 - load) / 100, 10 * GiB, 6 * GiB};
}

struct MemoryRig {
    FakePlatform platform;
    FixedClock clock;
    MemoryStatistics memory{platform, clock, NumberSeparators{".", ","}};

    // A failed update is marked by EXPECT_TRUE, and Value then gives the view.
    MemoryView Tick(std::uint32_t load, double cpu = 0, std::int64_t theoreticalKB = 0) {
        platform.Memory = Memory(load);
        auto view = memory.UpdateMemoryStatistics(cpu, theoreticalKB);
        EXPECT_TRUE(view);
        return view.Value();
    }
};

struct MemoryFixture : ::testing::Test, MemoryRig {};

TEST(CombinedPerformance, CpuWeighsFourTimesAndExtremesDecideAlone) {
    // Unless an extreme decides, perf is 100 minus (4 × CPU + load) div 5. A load above 90 or a
    // rounded CPU above 95 makes perf 100 minus that figure, as in 100 - 95 = 5 and 100 - 97 = 3.
    const struct {
        int load;
        double cpu;
        int perf;
        const char* caption;
    } cases[] = {
        {95, 10, 5, "Bad"},                                                     // load above 90 decides
        {50, 97, 3, "Bad"},                                                     // CPU above 95 decides
        {40, 20, 76, "Excellent"},                                              // (80 + 40) div 5 = 24
        {95, 97, 3, "Bad"},                                                     // both: the CPU rule wins
        {0, 0, 100, "Excellent"},  {100, 100, 0, "Bad"}, {50, 95.5, 4, "Bad"},  // R(95.5) = 96 is above 95
        {50, 95.4, 14, "Bad"},  // R(95.4) = 95 is not: (382 + 50) div 5 = 86
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CombinedPerformance(c.load, c.cpu), c.perf) << c.load << " " << c.cpu;
        EXPECT_STREQ(LevelOf(c.perf).Caption, c.caption);
    }
}

TEST(PerformanceLevels, BoundariesBelongToTheBetterLevel) {
    // Levels 1 to 5 start at 65, 55, 35, 20 and 0, and each lower bound belongs to the better
    // level.
    const struct {
        int perf;
        int level;
        const char* caption;
    } cases[] = {{100, 1, "Excellent"}, {65, 1, "Excellent"}, {64, 2, "Good"},      {55, 2, "Good"},
                 {54, 3, "Fair"},       {35, 3, "Fair"},      {34, 4, "Tolerable"}, {20, 4, "Tolerable"},
                 {19, 5, "Bad"},        {0, 5, "Bad"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LevelOf(c.perf).Level, c.level) << c.perf;
        EXPECT_STREQ(LevelOf(c.perf).Caption, c.caption) << c.perf;
    }
    EXPECT_EQ(LevelOf(70).Colour, (Rgb{192, 220, 192}));
    EXPECT_EQ(LevelOf(10).Colour, (Rgb{128, 0, 0}));
}

TEST_F(MemoryFixture, FiguresAndTexts) {
    const auto view = Tick(37, 20);
    // Figures are in MB with a comma separator: 8 GiB shows as 8,192, and 5160.96 MB rounds to
    // 5,161.
    EXPECT_EQ(view.LabelTotal, "8,192");
    EXPECT_EQ(view.LabelFree, "5,161");
    EXPECT_EQ(view.LabelLoad, "37");
    EXPECT_EQ(view.LabelOverallPerf, "77%");  // (80 + 37) div 5 = 23
    EXPECT_EQ(view.LegendHint, "Historical combined performance level: 77% - 2024.03.15 14:30:05");
    const MemoryStats& s = memory.Stats();
    EXPECT_EQ(s.TotalPhysKB, 8 * 1024 * 1024);
    // Stats are kept in KB, and the page file in use is 10 GiB - 6 GiB.
    EXPECT_DOUBLE_EQ(s.PageFileTotalKB - s.PageFileAvailKB, 4.0 * 1024 * 1024);
    EXPECT_DOUBLE_EQ(s.PageFileUsedMinKB, 4.0 * 1024 * 1024);
    EXPECT_DOUBLE_EQ(s.PageFileUsedMaxKB, 4.0 * 1024 * 1024);
}

TEST_F(MemoryFixture, TrendArrowTurnsToNotChangedOnThe21stUnchangedTick) {
    // The first tick counts as an increase. After that, 20 ticks at the same load give no arrow,
    // the 21st shows the unchanged arrow, and the count starts again. A change of load resets the
    // count.
    EXPECT_STREQ(Tick(50).Arrow->Hint, "Load increased");
    for (int i = 1; i <= 20; ++i) EXPECT_FALSE(Tick(50).Arrow) << i;
    EXPECT_STREQ(Tick(50).Arrow->Picture, "up_down.bmp");
    for (int i = 1; i <= 20; ++i) EXPECT_FALSE(Tick(50).Arrow) << i;
    EXPECT_STREQ(Tick(50).Arrow->Hint, "Load not changed");
    EXPECT_STREQ(Tick(49).Arrow->Picture, "down_minus.bmp");
    EXPECT_EQ(memory.Stats().UnchangedTicks, 0);
}

TEST_F(MemoryFixture, ExtremesFollowTheFirstSample) {
    Tick(60);
    EXPECT_EQ(HistoryText(memory.Stats()), "60|60|60");
    Tick(75);
    Tick(64);
    EXPECT_EQ(HistoryText(memory.Stats()), "60|75|67");
    // ResetWindow sets the window minimum and maximum to its argument and leaves the history
    // extremes alone.
    memory.ResetWindow(64);
    EXPECT_EQ(memory.Stats().WindowMinLoad, 64);
    EXPECT_EQ(memory.Stats().WindowMaxLoad, 64);
    EXPECT_EQ(memory.Stats().HistoryMaxLoad, 75);
}

TEST_F(MemoryFixture, BottleneckPictureStaysOnceShown) {
    // Load 40 with CPU 20 gives perf 76 and no bottleneck; load 95 gives perf 5 and counts one.
    EXPECT_FALSE(Tick(40, 20).BottleneckVisible);
    auto view = Tick(95, 10);
    EXPECT_EQ(memory.Stats().BottleneckCount, 1);
    EXPECT_TRUE(view.BottleneckVisible);
    EXPECT_EQ(view.BottleneckHint, "System bottlenecks detected! Count: 1 times");
    // A theoretical need of 9 GiB in KB, above the 8 GiB of RAM, adds the RAM sentence to the
    // hint.
    view = Tick(95, 10, 9 * 1024 * 1024);
    EXPECT_EQ(view.BottleneckHint,
              "More issues detected: System bottlenecks count: 2 times, System RAM maybe not enough!");
    EXPECT_TRUE(Tick(40, 20).BottleneckVisible);

    // A fresh rig with a good load and the same need gets only the RAM sentence.
    MemoryRig fresh;
    view = fresh.Tick(40, 20, 9 * 1024 * 1024);
    EXPECT_EQ(view.BottleneckHint,
              "System RAM maybe not enough, thus causing significant performace issues!");
}

TEST_F(MemoryFixture, FailureChangesNoFigure) {
    Tick(42, 10);
    const MemoryStats before = memory.Stats();
    // The update fails, and every figure stays as it was after the load-42 tick.
    platform.Memory = Result<MemoryStatus>::Failure("/proc/meminfo: No such file or directory");
    EXPECT_FALSE(memory.UpdateMemoryStatistics(90, 0));
    EXPECT_EQ(memory.Stats().LoadPercent, before.LoadPercent);
    EXPECT_EQ(memory.Stats().CombinedPerf, before.CombinedPerf);
    EXPECT_EQ(memory.Stats().HistoryMaxLoad, before.HistoryMaxLoad);
}

TEST(DerivedFigures, DeltaRunningTimeAndBarGeometry) {
    MemoryStats stats;
    stats.TotalPhysKB = 8388608;
    stats.WindowMaxLoad = 64;
    stats.WindowMinLoad = 51;
    // (64 - 51)% of 8,388,608 KB, in MB, is 13% × 8192 = 1064.96.
    EXPECT_NEAR(DeltaMB(stats), 1064.96, 1e-9);
    EXPECT_EQ(FormatFloat(",0", DeltaMB(stats), NumberSeparators{".", ","}) + " MB", "1,065 MB");

    const DateTime start = EncodeDateTime({2024, 1, 1, 8, 0, 0, 0});
    EXPECT_EQ(RunningTimeText(start, start), "0:00:00:00");
    // The format is days:hours:minutes:seconds, so 25/24 of a day gives 1:01:00:00.
    EXPECT_EQ(RunningTimeText(start, start + 25.0 / 24), "1:01:00:00");
    EXPECT_EQ(RunningTimeText(start, EncodeDateTime({2024, 1, 2, 10, 3, 4, 0})), "1:02:03:04");
}

}  // namespace
}  // namespace korvane
