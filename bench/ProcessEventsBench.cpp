// Short-lived programs archived with the kernel's process events and without them, the listener's
// cost in a burst of known executables, and the fingerprint's speed against sha256sum.
// Figures, not pass or fail: run as root for the process-event parts.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "detection/FingerprintWorker.h"
#include "detection/ProcessDetection.h"
#include "detection/ProcessEventFeed.h"
#include "platform/linux/LinuxPlatform.h"
#include "support/SilentDetectionHost.h"

extern char** environ;

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using SilentHost = test::SilentDetectionHost;

class WallClock final : public korvane::Clock {
public:
    DateTime Now() override { return now_ += 1e-9; }

private:
    DateTime now_ = 45000;
};

pid_t Spawn(const fs::path& program) {
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    return ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// 1,000 distinct executables, each living about a millisecond, spread over ten seconds, with a
// snapshot every 8.5 s (the default interval); how many of them the cache holds afterwards.
int ArchivedShortPrograms(const fs::path& folder, bool events) {
    LinuxPlatform platform;
    WallClock clock;
    DetectedCache cache;
    DetectedEventLog log;
    SilentHost host;
    ProcessDetection detection(cache, log, platform, clock, folder, host);
    std::unique_ptr<ProcessEventSource> source = platform.ListenToProcessEvents();
    ProcessEventFeed feed(*source, detection, cache, log, clock, host);
    if (events) feed.Start();
    const auto snapshot = [&] {
        if (events) feed.BeforeSnapshot();
        for (const ProcessSample& process : platform.EnumerateProcesses())
            if (process.Path.Kind == ImagePathKind::Found)
                detection.RunDetectionPass(process.PID, process.ImageName, process.Path.Text,
                                           process.WorkingSetBytes / 1024);
    };
    std::vector<fs::path> programs;
    for (int i = 0; i < 1000; ++i)
        programs.push_back(folder / ("brief-" + std::to_string(i) + (events ? "-on" : "-off")));
    for (const fs::path& program : programs) fs::copy_file("/bin/true", program);
    const auto start = Clock::now();
    auto nextSnapshot = start + std::chrono::milliseconds(8500);
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * i));
        const pid_t pid = Spawn(programs[i]);
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        if (Clock::now() >= nextSnapshot) {
            snapshot();
            nextSnapshot += std::chrono::milliseconds(8500);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    snapshot();
    int archived = 0;
    for (const fs::path& program : programs)
        if (cache.FindDetected(program.filename().string(), program.string())) ++archived;
    return archived;
}

void ListenerCost() {
    const fs::path known = fs::canonical("/bin/true");
    const auto run = [&] {
        const double cpu = CpuSeconds();
        const auto wall = Clock::now();
        for (int i = 0; i < 10000; ++i) {
            const pid_t pid = Spawn(known);
            if (pid > 0) ::waitpid(pid, nullptr, 0);
        }
        return std::pair{CpuSeconds() - cpu, Seconds(Clock::now() - wall)};
    };
    const auto [baseCpu, baseWall] = run();
    LinuxPlatform platform;
    std::unique_ptr<ProcessEventSource> source = platform.ListenToProcessEvents();
    if (!source->Available()) {
        std::printf("listener: not available (%s)\n", source->UnavailableReason().c_str());
        return;
    }
    source->MarkKnown({known.string()});
    const auto [cpu, wall] = run();
    const std::size_t kept = source->TakeStartedProcesses().Processes.size();
    std::printf(
        "listener during 10,000 execs of a known executable: %.3f s CPU more than without it "
        "(%.1f us per exec; %.2f s of %.2f s wall), %zu kept\n",
        cpu - baseCpu, (cpu - baseCpu) * 1e6 / 10000, wall, baseWall, kept);
}

void FingerprintSpeed(const fs::path& folder) {
    const fs::path file = folder / "one-gigabyte";
    {
        std::ofstream out(file, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 2654435761u >> 24);
        for (int i = 0; i < 1024; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const std::string command = "sha256sum '" + file.string() + "' > /dev/null";
    std::system(command.c_str());  // the file in the page cache for both
    double ours = 1e9, theirs = 1e9;
    const std::atomic<bool> running{false};
    for (int round = 0; round < 3; ++round) {
        auto at = Clock::now();
        const auto taken = FingerprintFile(file.string(), FingerprintPace{1 << 20, 0}, running);
        ours = std::min(ours, Seconds(Clock::now() - at));
        if (!taken) std::printf("fingerprint failed: %s\n", taken.Error().c_str());
        at = Clock::now();
        std::system(command.c_str());
        theirs = std::min(theirs, Seconds(Clock::now() - at));
    }
    std::printf("fingerprint of 1 GiB: %.0f MB/s; sha256sum: %.0f MB/s; ratio %.2f\n", 1024 / ours,
                1024 / theirs, theirs / ours);
    const FingerprintPace paced;
    std::printf("the program's pace: blocks of %zu KiB, at most %llu MiB/s\n", paced.BlockBytes / 1024,
                static_cast<unsigned long long>(paced.MaxBytesPerSecond >> 20));
    fs::remove(file);
}

}  // namespace
}  // namespace korvane

int main() {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("korvane-events-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "tmp");
    korvane::FingerprintSpeed(folder);
    if (::geteuid() != 0) {
        std::printf("not root: the process-event figures need CAP_NET_ADMIN\n");
    } else {
        for (const bool events : {false, true})
            std::printf("1,000 programs of about 1 ms over 10 s, events %s: %d archived\n",
                        events ? "on" : "off", korvane::ArchivedShortPrograms(folder, events));
        korvane::ListenerCost();
    }
    fs::remove_all(folder);
}
