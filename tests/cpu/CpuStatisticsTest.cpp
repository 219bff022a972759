/*
 * Exercises the CPU usage view against a scripted fake platform. A CpuSampler reads successive
 * ProcessorTimes samples from FakePlatform, and CpuStatistics turns the difference between two
 * samples into per-core and total usage. Each RunCpuStep returns a CpuStepView with the figures
 * for the selected selector item. Every test calls SampleProcessorTimes once before building
 * CpuStatistics, so the first sample serves as the baseline and each later step consumes the next
 * sample in order. Checks cover the selector, clamping, band counts, error reporting and the
 * window summary, using worked numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cpu/CpuStatistics.h"
#include "platform/fake/FakePlatform.h"

namespace korvane {
namespace {

// One core gives only its own item; with more cores "CPU ALL" follows the per-core items, so for 4
// cores it sits at index 4.
TEST(CpuSelectorItems, CoresFirstThenAllWhenMoreThanOne) {
    EXPECT_EQ(CpuSelectorItems(1), (std::vector<std::string>{"CPU 1"}));
    EXPECT_EQ(CpuSelectorItems(4), (std::vector<std::string>{"CPU 1", "CPU 2", "CPU 3", "CPU 4", "CPU ALL"}));
}

// The input is a busy fraction scaled by 100: 1.7 becomes 170 and is clamped to 100, 0.425 becomes
// 42.5, and NaN reads as 0 instead of passing through.
TEST(ClampUsagePercent, LimitsToZeroToHundred) {
    EXPECT_EQ(ClampUsagePercent(1.7), 100.0);
    EXPECT_EQ(ClampUsagePercent(-0.01), 0.0);
    EXPECT_EQ(ClampUsagePercent(std::nan("")), 0.0);
    EXPECT_DOUBLE_EQ(ClampUsagePercent(0.425), 42.5);
}

// A machine of n cores whose instance i is busy by fraction busy[i] between two samples.
FakePlatform MachineBusy(std::vector<double> busy, int samples) {
    FakePlatform platform;
    // Processors counts only the cores; the last instance of each sample carries the machine
    // total, so busy {0.25, 0.875, 0.5} is two cores plus a total of 50%.
    platform.Processors = static_cast<int>(busy.size()) - 1;
    for (int s = 0; s < samples; ++s) {
        ProcessorTimes times;
        // Sample s gives each instance total time s*1000 and idle time s*1000*(1-b); for b =
        // 0.875, idle goes from 125 to 250 between samples 1 and 2, over 1000, reading 87.5% busy.
        for (double b : busy)
            times.Instances.push_back(
                {static_cast<std::uint64_t>(s * 1000 * (1 - b)), static_cast<std::uint64_t>(s * 1000)});
        platform.ProcessorSamples.push_back(times);
    }
    return platform;
}

// Processors brought on or off line between two steps: the selector follows the new count and
// keeps its item where that still exists, and the step reads the new instances.
TEST(CpuStatistics, ProcessorCountChangeRefillsTheSelectorKeepingTheItem) {
    // Each case names the item selected on the old core count and the item expected after the
    // change; a vanished core falls back to "CPU ALL", and on one core, where no ALL item exists,
    // to "CPU 1".
    const struct {
        int coresBefore;
        const char* selectedBefore;
        int coresAfter;
        const char* selectedAfter;
    } cases[] = {{4, "CPU 2", 2, "CPU 2"},   {4, "CPU 4", 2, "CPU ALL"}, {4, "CPU ALL", 2, "CPU ALL"},
                 {2, "CPU ALL", 1, "CPU 1"}, {1, "CPU 1", 3, "CPU 1"},   {2, "CPU 2", 4, "CPU 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coresBefore) + " " + c.selectedBefore + " -> " +
                     std::to_string(c.coresAfter));
        FakePlatform platform;
        for (int s = 0; s < 3; ++s) {
            ProcessorTimes times;
            // Sample 0 has the old count plus one instance, samples 1 and 2 the new count plus
            // one; every instance idles s*500 of s*1000, so any reading is 50%.
            const int instances = (s == 0 ? c.coresBefore : c.coresAfter) + 1;
            for (int i = 0; i < instances; ++i)
                times.Instances.push_back(
                    {static_cast<std::uint64_t>(s * 500), static_cast<std::uint64_t>(s * 1000)});
            platform.ProcessorSamples.push_back(times);
        }
        CpuSampler sampler(platform);
        // Consumes sample 0 as the baseline, so the first RunCpuStep meets the changed count in
        // sample 1.
        sampler.SampleProcessorTimes();
        CpuStatistics cpu(sampler, NumberSeparators{});
        cpu.SetProcessorCount(c.coresBefore);
        const auto& before = cpu.SelectorItems();
        // The item is chosen by its position in the selector, found by its text.
        cpu.Select(
            static_cast<int>(std::find(before.begin(), before.end(), c.selectedBefore) - before.begin()));

        const CpuStepView changed = cpu.RunCpuStep();
        ASSERT_TRUE(changed.SelectorItems);
        EXPECT_EQ(*changed.SelectorItems, CpuSelectorItems(c.coresAfter));
        EXPECT_EQ(cpu.SelectorItems(), CpuSelectorItems(c.coresAfter));
        EXPECT_EQ(cpu.SelectedText(), c.selectedAfter);
        EXPECT_FALSE(changed.SamplerError);

        // Sample 2 keeps the count of sample 1, and reading the new instances gives 50% for both
        // the selected core and the total.
        const CpuStepView steady = cpu.RunCpuStep();
        EXPECT_FALSE(steady.SelectorItems) << "the same count refills nothing";
        EXPECT_DOUBLE_EQ(cpu.CoreCpuUsage, 50.0);
        EXPECT_DOUBLE_EQ(cpu.TotalCpuUsage, 50.0);
    }
}

TEST(CpuStatistics, StepShowsTheSelectedItemAndTracksTheTotal) {
    auto platform = MachineBusy({0.25, 0.875, 0.5}, 3);
    CpuSampler sampler(platform);
    sampler.SampleProcessorTimes();
    CpuStatistics cpu(sampler, NumberSeparators{});
    // Two cores with no explicit selection start on "CPU ALL"; Select(1) then picks "CPU 2",
    // instance 1, busy 87.5%.
    cpu.SetProcessorCount(2);
    EXPECT_EQ(cpu.SelectedText(), "CPU ALL");
    cpu.Select(1);
    const auto step = cpu.RunCpuStep();
    EXPECT_DOUBLE_EQ(cpu.TotalCpuUsage, 50.0);
    EXPECT_DOUBLE_EQ(cpu.CoreCpuUsage, 87.5);
    // 87.5% rounds to progress position 88 and shows three digits wide as "088%"; the step also
    // counts one reading in band 4 for item 1.
    EXPECT_EQ(step.Band, 4);
    EXPECT_EQ(step.PBarPosition, 88);
    EXPECT_EQ(step.LabelCPUUsage, "088%");
    EXPECT_EQ(cpu.Bands().Cell(4, 1).Count, 1);
    EXPECT_DOUBLE_EQ(cpu.MaxCoreCpuUsage, 87.5);
    // Changing the selection starts the per-item maximum again from 0.
    cpu.Select(0);
    EXPECT_EQ(cpu.MaxCoreCpuUsage, 0.0);
}

TEST(CpuStatistics, OnOneCoreTheTotalAndTheCoreAreTheSameReading) {
    auto platform = MachineBusy({0.4}, 3);
    CpuSampler sampler(platform);
    sampler.SampleProcessorTimes();
    CpuStatistics cpu(sampler, NumberSeparators{});
    cpu.SetProcessorCount(1);
    EXPECT_EQ(cpu.SelectorItems().size(), 1u);
    cpu.RunCpuStep();
    // With one core there is no ALL item, so the total and the selected core must report the same
    // figure.
    EXPECT_DOUBLE_EQ(cpu.TotalCpuUsage, cpu.CoreCpuUsage);
}

TEST(CpuStatistics, SamplerFailureIsToldOnceAndReadsZeroUntilItWorksAgain) {
    FakePlatform platform;
    // Three instances that each idle half their time: two cores and the total, all at 50%.
    auto ok = [](std::uint64_t t) { return ProcessorTimes{{{t / 2, t}, {t / 2, t}, {t / 2, t}}}; };
    // Order of samples: baseline, one good reading, two failures, two good readings, then one more
    // failure.
    platform.ProcessorSamples = {ok(1000),
                                 ok(2000),
                                 Result<ProcessorTimes>::Failure("stat gone"),
                                 Result<ProcessorTimes>::Failure("stat gone"),
                                 ok(3000),
                                 ok(4000),
                                 Result<ProcessorTimes>::Failure("stat gone")};
    CpuSampler sampler(platform);
    sampler.SampleProcessorTimes();
    CpuStatistics cpu(sampler, NumberSeparators{});
    cpu.SetProcessorCount(2);
    EXPECT_FALSE(cpu.RunCpuStep().SamplerError);
    EXPECT_DOUBLE_EQ(cpu.TotalCpuUsage, 50.0);
    // The first failure returns its message and zeroes both readings.
    EXPECT_EQ(cpu.RunCpuStep().SamplerError, "stat gone");
    EXPECT_EQ(cpu.TotalCpuUsage, 0.0);
    EXPECT_EQ(cpu.CoreCpuUsage, 0.0);
    // A second failure in a row reports nothing, and the good sample after it reads 50% again.
    EXPECT_FALSE(cpu.RunCpuStep().SamplerError);
    EXPECT_FALSE(cpu.RunCpuStep().SamplerError);
    EXPECT_DOUBLE_EQ(cpu.TotalCpuUsage, 50.0);
    EXPECT_FALSE(cpu.RunCpuStep().SamplerError);
    // A failure that follows good steps is reported anew.
    EXPECT_EQ(cpu.RunCpuStep().SamplerError, "stat gone");
}

TEST(CpuStatistics, WindowFiguresOfTheSelectedItem) {
    // One core and its total, both 30% busy, shown with a dot for decimals and a comma for
    // thousands.
    auto platform = MachineBusy({0.3, 0.3}, 5);
    CpuSampler sampler(platform);
    sampler.SampleProcessorTimes();
    CpuStatistics cpu(sampler, NumberSeparators{".", ","});
    cpu.SetProcessorCount(1);
    const auto step = cpu.RunCpuStep();
    // The window summary is built from the band of the last step; its labels carry two decimals,
    // so 30% reads "030.00" and the scale ends at "100.00".
    const auto view = cpu.RankForWindow(step.Band);
    EXPECT_EQ(view.MostFrequentBand, 1);
    EXPECT_EQ(view.ShapeSignLeft, 256);
    EXPECT_EQ(view.LabelInt[1], "100.00");
    EXPECT_EQ(view.LabelInt[0], "0.00");
    EXPECT_EQ(view.LabelCPU, "030.00");
    EXPECT_EQ(view.LabelMax, "030.00");
}

}  // namespace
}  // namespace korvane
