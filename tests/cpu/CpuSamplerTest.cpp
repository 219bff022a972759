/*
 * Tests CpuSampler, which takes processor time samples from the platform. It gives each
 * processor's usage as one minus the idle share of the time base between its last two samples. The
 * fake platform hands out the queued samples in order and counts the calls. Usage is 0 when the
 * base stands still or idle outgrows it, a failed sample keeps the earlier values, and a change in
 * processor count starts over.
 */
#include "cpu/CpuSampler.h"

#include <gtest/gtest.h>

#include "platform/fake/FakePlatform.h"

namespace korvane {
namespace {

ProcessorTimes Times(std::initializer_list<ProcessorInstanceTimes> instances) { return ProcessorTimes{instances}; }

TEST(CpuSampler, UsageIsOneMinusIdleShareBetweenTheLastTwoSamples) {
    FakePlatform platform;
    platform.ProcessorSamples = {Times({{100, 1000}, {300, 2000}}), Times({{150, 1100}, {300, 2200}}),
                                 Times({{200, 1200}, {400, 2400}})};
    CpuSampler sampler(platform);
    ASSERT_TRUE(sampler.SampleProcessorTimes());
    ASSERT_TRUE(sampler.SampleProcessorTimes());
    // For processor 0, idle rose 50 while the base rose 100, so usage is 1 - 50/100 = 0.5.
    // Processor 1 had no idle across a rise of 200, so its usage is 1.0.
    EXPECT_DOUBLE_EQ(sampler.ProcessorUsage(0).Value(), 0.5);
    EXPECT_DOUBLE_EQ(sampler.ProcessorUsage(1).Value(), 1.0);
    ASSERT_TRUE(sampler.SampleProcessorTimes());
    // The third sample is compared only with the second: idle 100 over a base of 200 gives 0.5.
    EXPECT_DOUBLE_EQ(sampler.ProcessorUsage(1).Value(), 0.5);
    EXPECT_EQ(sampler.CounterInstanceCount(), 2);
}

TEST(CpuSampler, StandingOrJitteringCountersGiveZeroNotADivisionByZero) {
    FakePlatform platform;
    platform.ProcessorSamples = {Times({{100, 1000}}), Times({{100, 1000}}), Times({{250, 1100}})};
    CpuSampler sampler(platform);
    sampler.SampleProcessorTimes();
    sampler.SampleProcessorTimes();
    // Neither count moved, so the base difference is 0 and usage comes back as 0.
    EXPECT_EQ(sampler.ProcessorUsage(0).Value(), 0.0);
    sampler.SampleProcessorTimes();  // idle grew more than the time base
    // Idle up 150 against a base up 100 would give 1 - 1.5 = -0.5, and the result reads 0 instead.
    EXPECT_EQ(sampler.ProcessorUsage(0).Value(), 0.0);
}

TEST(CpuSampler, FirstReadingSamplesItselfAndBadIndexesFail) {
    FakePlatform platform;
    platform.ProcessorSamples = {Times({{0, 10}, {0, 10}})};
    CpuSampler sampler(platform);
    // Asking for usage before any sample makes the sampler take one itself, as the single platform
    // call shows.
    EXPECT_TRUE(sampler.ProcessorUsage(1));
    EXPECT_EQ(platform.ProcessorSampleCalls, 1);
    // Valid indexes run from 0 to one less than the instance count; 2 and -1 fail with the same
    // message.
    EXPECT_EQ(sampler.ProcessorUsage(2).Error(), "CPU index out of bounds");
    EXPECT_EQ(sampler.ProcessorUsage(-1).Error(), "CPU index out of bounds");
}

TEST(CpuSampler, AFailedSampleKeepsThePreviousValues) {
    FakePlatform platform;
    platform.ProcessorSamples = {Times({{0, 100}}), Times({{50, 200}}),
                                 Result<ProcessorTimes>::Failure("/proc/stat: No such file or directory")};
    CpuSampler sampler(platform);
    sampler.SampleProcessorTimes();
    sampler.SampleProcessorTimes();
    const auto failed = sampler.SampleProcessorTimes();
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Error, "/proc/stat: No such file or directory");
    // 0.5 still comes from the first two samples: the failed third sample leaves them in place and
    // passes on the platform's error.
    EXPECT_DOUBLE_EQ(sampler.ProcessorUsage(0).Value(), 0.5);
}

TEST(CpuSampler, AChangedProcessorCountStartsOver) {
    FakePlatform platform;
    platform.ProcessorSamples = {Times({{0, 100}, {0, 100}}), Times({{0, 200}, {0, 200}, {0, 200}})};
    CpuSampler sampler(platform);
    sampler.SampleProcessorTimes();
    sampler.SampleProcessorTimes();
    // The second sample has three instances, so the sampler starts over with three processors, and
    // the new processor 2 reads 0.
    EXPECT_EQ(sampler.CounterInstanceCount(), 3);
    EXPECT_EQ(sampler.ProcessorUsage(2).Value(), 0.0);
}

}  // namespace
}  // namespace korvane
