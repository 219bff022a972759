#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "detection/ProcessDetection.h"
#include "platform/linux/LinuxPlatform.h"
#include "support/SilentDetectionHost.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

extern char** environ;

namespace korvane {
namespace {

namespace fs = std::filesystem;

using QuietHost = test::SilentDetectionHost;

// A program of an installed package, started by the test and ended with it.
class SleepingChild {
public:
    explicit SleepingChild(const char* program) {
        char* argv[] = {const_cast<char*>(program), const_cast<char*>("60"), nullptr};
        if (::posix_spawn(&pid_, program, nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~SleepingChild() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// Every process of the machine through the detection pass, as a snapshot hands them.
void Pass(LinuxPlatform& platform, ProcessDetection& detection) {
    for (const ProcessSample& process : platform.EnumerateProcesses())
        if (process.Path.Kind == ImagePathKind::Found)
            detection.RunDetectionPass(process.PID, StringOf(process.ImageName), StringOf(process.Path.Text),
                                       process.WorkingSetBytes / 1024);
}

TEST(DetectionLive, AStartedProcessIsDetectedKeptAndUpdated) {
    const fs::path program = fs::canonical("/usr/bin/sleep");
    SleepingChild child(program.c_str());
    ASSERT_TRUE(child.Started());
    test::TempFolder folder{"tmp"};
    LinuxPlatform platform;
    FixedClock clock;
    QuietHost host;
    DetectedCache cache;
    DetectedEventLog log;
    ProcessDetection detection(cache, log, platform, clock, folder, host);

    Pass(platform, detection);
    const auto slot = cache.FindDetected(program.filename().string(), program.string());
    ASSERT_TRUE(slot) << "the child is in the cache";
    const TDetectedProcData& record = cache.Record(*slot);
    EXPECT_EQ(record.DetectedSize, static_cast<std::int64_t>(fs::file_size(program)));
    if (!platform.OwningPackages(program).empty()) {
        EXPECT_TRUE(record.VersionInfo.Archived);
        EXPECT_EQ(record.VersionInfo.ProductName, platform.OwningPackages(program).front());
    }
    ASSERT_TRUE(detection.SaveDetectedCache());
    const int count = cache.DetectedCount();

    DetectedCache nextCache;
    DetectedEventLog nextLog;
    ProcessDetection next(nextCache, nextLog, platform, clock, folder, host);
    EXPECT_EQ(next.LoadDetectedCache(), std::nullopt);
    ASSERT_GE(nextCache.DetectedCount(), count);
    clock.now += 1;
    Pass(platform, next);
    const auto again = nextCache.FindDetected(program.filename().string(), program.string());
    ASSERT_EQ(again, slot) << "updated in its slot, not added";
    EXPECT_EQ(nextCache.Record(*again).LastDetected, clock.now);
    EXPECT_EQ(nextCache.Record(*again).FirstDetected, record.FirstDetected);
}

}  // namespace
}  // namespace korvane
