/*
 * Tests the feed that turns scripted process-start events from the fake platform into detection
 * cache records and log lines. Each test calls Start first, which hands the event source the paths
 * the cache already holds. BeforeSnapshot then drains the script's pending starts and dropped
 * count into the cache, the log and the source's known set. The fixture's log is searched line by
 * line to count how often each notice was written.
 */
#include <gmock/gmock.h>

#include "detection/DetectionFixture.h"
#include "detection/ProcessEventFeed.h"
#include "platform/SystemTime.h"

namespace korvane {
namespace {

using ::testing::HasSubstr;

// Builds a start event whose name is the last path component and whose image path is marked found,
// so "/usr/bin/tool" gives the name "tool"; an empty workingSet stands for one that could not be
// read.
StartedProcess Started(ProcessId pid, const std::string& path, std::optional<std::uint64_t> workingSet,
                       std::uint64_t seenNs) {
    return {pid,
            std::filesystem::path(path).filename().string(),
            {ImagePathKind::Found, MakeText(path)},
            workingSet,
            seenNs};
}

// A cache record holding only a name and a path, like one already archived by an earlier snapshot.
TDetectedProcData Archived(std::string name, std::string path) {
    TDetectedProcData record;
    record.Name = std::move(name);
    record.Path = std::move(path);
    return record;
}

struct ProcessEventFeedFixture : DetectionFixture {
    std::unique_ptr<ProcessEventSource> source = platform.ListenToProcessEvents();
    // Declared after source because members are built in declaration order and the feed is given
    // *source.
    ProcessEventFeed feed{*source, detection, cache, log, clock, host};
    FakePlatform::ProcessEventScript& script = *platform.ProcessEvents;

    std::vector<std::string> LinesWith(const std::string& text) const {
        std::vector<std::string> lines;
        for (const std::string& line : log.Lines())
            if (line.find(text) != std::string::npos) lines.push_back(line);
        return lines;
    }
};

TEST_F(ProcessEventFeedFixture, WithoutEventsTheLogSaysSoOnceAndDetectionGoesOnAsBefore) {
    script.Available = false;
    script.UnavailableReason = "Operation not permitted";
    script.Pending.Processes.push_back(Started(7, "/usr/bin/tool", 4096, MonotonicNanoseconds()));
    feed.Start();
    feed.BeforeSnapshot();
    // The second call checks that the unavailable notice is written once, not once per snapshot.
    feed.BeforeSnapshot();
    const auto told = LinesWith("PROCESS START EVENTS NOT AVAILABLE");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(
        told[0],
        HasSubstr("(Operation not permitted): programs shorter than the snapshot interval may be missed"));
    // With events unavailable, the pending start is neither recorded nor reported to the source.
    EXPECT_EQ(cache.DetectedCount(), 0);
    EXPECT_TRUE(script.Known.empty());
}

TEST_F(ProcessEventFeedFixture, AProgramThatEndedIsArchivedWhenItWasSeenWithWhatCouldBeRead) {
    cache.AddDetected(Archived("old", "/usr/bin/old"));
    feed.Start();
    EXPECT_EQ(script.Known, (std::set<std::string>{"/usr/bin/old"}));

    const std::uint64_t now = MonotonicNanoseconds();
    // Clamps at zero so the unsigned subtraction cannot wrap when the monotonic clock is under two
    // seconds.
    const std::uint64_t twoSecondsAgo = now > 2'000'000'000 ? now - 2'000'000'000 : 0;
    script.Pending.Processes = {
        Started(7, "/usr/bin/tool", 8192 * 1024, twoSecondsAgo),
        Started(8, "/opt/own/own", std::nullopt, now),
        {9, "gone", {ImagePathKind::Gone, MakeText("No such file or directory")}, std::nullopt, now},
        Started(10, "/usr/bin/old", 1, now)};  // archived meanwhile by a snapshot
    // Emptied so the check below sees only the paths this pass tells the source.
    script.Known.clear();
    script.Pending.Dropped = 3;
    feed.BeforeSnapshot();

    // The cache held "old", and only tool and own are added: the start whose image is gone and the
    // path already cached add no record.
    ASSERT_EQ(cache.DetectedCount(), 3);
    const TDetectedProcData& tool = cache.Record(1);
    EXPECT_EQ(tool.Name, "tool");
    EXPECT_EQ(tool.DetectedSize, 4321);
    // A working set of 8192 * 1024 bytes is stored as 8192 KB.
    EXPECT_EQ(tool.MemMaxKB, 8192);
    // FirstDetected is counted in days, so multiplying the difference by 86400 gives seconds,
    // about the two seconds since the start.
    EXPECT_NEAR((clock.now - tool.FirstDetected) * 86400.0, 2.0, 0.5) << "first seen when it started";
    const TDetectedProcData& own = cache.Record(2);
    EXPECT_EQ(own.Path, "/opt/own/own");
    EXPECT_EQ(own.MemMaxKB, 0) << "a working set that could not be read stays empty";
    EXPECT_EQ(LinesWith("NEW PROCESS FOUND: ").size(), 2u);
    EXPECT_EQ(detection.NewProcessSignal(), 3);
    EXPECT_THAT(LinesWith("PROCESS START EVENTS DROPPED: 3"), ::testing::SizeIs(1));
    EXPECT_EQ(script.Known, (std::set<std::string>{"/usr/bin/tool", "/opt/own/own"}))
        << "the source learns the new ones without being told the old ones again";
}

TEST_F(ProcessEventFeedFixture, AClearedCacheIsToldAfresh) {
    for (int i = 0; i < DetectedCacheSlots; ++i)
        cache.AddDetected(Archived("p" + std::to_string(i), "/p/p" + std::to_string(i)));
    feed.Start();
    ASSERT_EQ(script.Known.size(), static_cast<std::size_t>(DetectedCacheSlots));

    // A start that finds the cache full clears it, archives the full one and goes into the new one.
    script.Pending.Processes = {Started(7, "/usr/bin/tool", 4096, MonotonicNanoseconds())};
    // The cache is already at DetectedCacheSlots records, so this single start has no free slot.
    feed.BeforeSnapshot();
    EXPECT_EQ(cache.DetectedCount(), 1);
    EXPECT_EQ(cache.Record(0).Path, "/usr/bin/tool");
    // After the clear, the source is told to forget its known set once and then learns only the
    // new path.
    EXPECT_EQ(script.ForgetCalls, 1);
    EXPECT_EQ(script.Known, (std::set<std::string>{"/usr/bin/tool"}));
    EXPECT_THAT(LinesWith("CLEARED RECORDS ARCHIVED: tmp/Detected-"), ::testing::SizeIs(1));
}

}  // namespace
}  // namespace korvane
