#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "detection/ProcessDetection.h"
#include "detection/ProcessEventFeed.h"
#include "platform/linux/LinuxPlatform.h"
#include "support/SilentDetectionHost.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

extern char** environ;

namespace korvane {
namespace {

namespace fs = std::filesystem;

using SilentHost = test::SilentDetectionHost;

// Runs the program to its end; false when it could not be started.
bool RunToEnd(const fs::path& program, const char* argument) {
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid;
}

// A program that lives about 3 ms, started and ended between two snapshots that never come: only
// the kernel's announcement can archive it.
TEST(ProcessEventsLive, AProgramShorterThanTheSnapshotIntervalIsArchived) {
    if (::geteuid() != 0) GTEST_SKIP() << "the process connector needs root rights (CAP_NET_ADMIN)";
    LinuxPlatform platform;
    const std::unique_ptr<ProcessEventSource> events = platform.ListenToProcessEvents();
    if (!events->Available()) GTEST_SKIP() << "no process events here: " << events->UnavailableReason();

    const test::TempFolder folder{"tmp"};
    const fs::path program = folder / "korvane-brief-program";
    fs::copy_file(fs::canonical("/bin/sleep"), program);
    FixedClock clock;
    DetectedCache cache;
    DetectedEventLog log;
    SilentHost host;
    ProcessDetection detection(cache, log, platform, clock, folder, host);
    ProcessEventFeed feed(*events, detection, cache, log, clock, host);
    feed.Start();

    ASSERT_TRUE(RunToEnd(program, "0.003"));
    // The announcement is read on the listener's thread; the feed takes what came so far.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::optional<int> slot;
    while (!slot && std::chrono::steady_clock::now() < deadline) {
        feed.BeforeSnapshot();
        slot = cache.FindDetected(program.filename().string(), program.string());
        if (!slot) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(slot) << "the ended program was not archived";
    const TDetectedProcData& record = cache.Record(*slot);
    EXPECT_EQ(record.Path, program.string());
    EXPECT_LE(record.FirstDetected, clock.now);
    EXPECT_EQ(record.DetectedSize, static_cast<std::int64_t>(fs::file_size(program)));

    // Archived now, its next starts are left out by the listener itself.
    ASSERT_TRUE(RunToEnd(program, "0"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const StartedProcess& started : events->TakeStartedProcesses().Processes)
        EXPECT_NE(TextOf(started.Path.Text), program.string());
}

}  // namespace
}  // namespace korvane
