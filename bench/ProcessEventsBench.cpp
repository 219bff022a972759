// Short-lived programs archived with the kernel's process events and without them, the listener's
// cost in a burst of known executables, the fingerprint's speed against sha256sum, and the first
// start's fingerprints of a full archive.
// Figures, not pass or fail: run as root for the process-event parts.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "detection/ExecutableFingerprints.h"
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
    // Each call moves the time on by 1e-9, so no two readings are ever equal and every reading is
    // later than the one before.
    DateTime Now() override { return now_ += 1e-9; }

private:
    DateTime now_ = 45000;
};

pid_t Spawn(const fs::path& program) {
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    // posix_spawn takes the path as given, with no PATH search, and passes this process's
    // environment; -1 stands for any failure to start.
    return ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// Processor time of the whole process (RUSAGE_SELF) or of the calling thread (RUSAGE_THREAD).
double CpuSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    ::getrusage(who, &usage);
    // User and system time are added part by part, e.g. 1 s 600000 us of user and 0 s 500000 us of
    // system give 1 + 1.1 = 2.1 s.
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
    // Cache, log and detection are local, so each run starts with an empty cache and the on and
    // off runs do not share records.
    ProcessDetection detection(cache, log, platform, clock, folder, host);
    std::unique_ptr<ProcessEventSource> source = platform.ListenToProcessEvents();
    ProcessEventFeed feed(*source, detection, cache, log, clock, host);
    // The feed is built in both runs but only started when events are on, so the off run measures
    // snapshots alone.
    if (events) feed.Start();
    const auto snapshot = [&] {
        if (events) feed.BeforeSnapshot();
        for (const ProcessSample& process : platform.EnumerateProcesses())
            if (process.Path.Kind == ImagePathKind::Found)
                detection.RunDetectionPass(process.PID, StringOf(process.ImageName),
                                           StringOf(process.Path.Text), process.WorkingSetBytes / 1024);
    };
    std::vector<fs::path> programs;
    for (int i = 0; i < 1000; ++i)
        programs.push_back(folder / ("brief-" + std::to_string(i) + (events ? "-on" : "-off")));
    for (const fs::path& program : programs) fs::copy_file("/bin/true", program);
    const auto start = Clock::now();
    auto nextSnapshot = start + std::chrono::milliseconds(8500);
    for (std::size_t i = 0; i < programs.size(); ++i) {
        // Starts are 10 ms apart, so the last one, i = 999, is due at 9.99 s; with timing on
        // schedule only one snapshot, at 8.5 s, falls inside the loop, the next being due at 17 s.
        std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * i));
        const pid_t pid = Spawn(programs[i]);
        // Each program is waited for and reaped before the next starts, so at most one of them
        // runs at a time.
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        if (Clock::now() >= nextSnapshot) {
            snapshot();
            nextSnapshot += std::chrono::milliseconds(8500);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The closing snapshot catches the programs started after the last one in the loop.
    snapshot();
    int archived = 0;
    for (const fs::path& program : programs)
        if (cache.FindDetected(program.filename().string(), program.string())) ++archived;
    return archived;
}

// The threads of this process, by their ids.
std::set<std::string> Threads() {
    std::set<std::string> ids;
    // Each entry of /proc/self/task is one thread of this process, named by its thread id.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/task"))
        ids.insert(entry.path().filename().string());
    return ids;
}

// The processor time the threads have taken so far, from their /proc entries.
double ThreadsCpuSeconds(const std::set<std::string>& ids) {
    double seconds = 0;
    for (const std::string& id : ids) {
        std::ifstream in("/proc/self/task/" + id + "/stat");
        std::string line;
        std::getline(in, line);
        // The command name in parentheses may hold spaces or parentheses itself, so parsing
        // resumes two characters past the last ')', at field 3.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        unsigned long long user = 0, system = 0;
        // Fields 3 to 13 are skipped; the next two read are fields 14 and 15, the user and system
        // times in clock ticks.
        for (int i = 3; i <= 13; ++i) fields >> field;  // up to the user and system times
        fields >> user >> system;
        // Ticks become seconds through the clock rate, e.g. 250 ticks at 100 per second give 2.5
        // s.
        seconds += static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    return seconds;
}

// The processes created on the whole machine since it started ("processes" of /proc/stat).
unsigned long long ProcessesCreated() {
    std::ifstream in("/proc/stat");
    std::string key;
    unsigned long long count = 0;
    while (in >> key)
        if (key == "processes" && in >> count) break;
    return count;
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
        // RUSAGE_SELF leaves out the reaped children, so the CPU figure is this process's own, the
        // listener's threads included.
        return std::pair{CpuSeconds() - cpu, Seconds(Clock::now() - wall)};
    };
    // The first run, with no listener yet, is the baseline the second run is compared with.
    const auto [baseCpu, baseWall] = run();
    LinuxPlatform platform;
    const std::set<std::string> before = Threads();
    std::unique_ptr<ProcessEventSource> source = platform.ListenToProcessEvents();
    if (!source->Available()) {
        std::printf("listener: not available (%s)\n", source->UnavailableReason().c_str());
        return;
    }
    std::set<std::string> listener;
    // The threads that appeared while the listener was set up are taken to be the listener's, and
    // only they are timed.
    std::ranges::set_difference(Threads(), before, std::inserter(listener, listener.end()));
    // canonical resolves links in the path, so the executable marked known is the file that is
    // spawned.
    source->MarkKnown({known.string()});
    const double listenerCpu = ThreadsCpuSeconds(listener);
    const unsigned long long created = ProcessesCreated();
    const auto [cpu, wall] = run();
    const double listenerTaken = ThreadsCpuSeconds(listener) - listenerCpu;
    const unsigned long long machineStarts = ProcessesCreated() - created;
    const std::size_t kept = source->TakeStartedProcesses().Processes.size();
    // The listener hears every start on the machine, other users' too: its figure is told per
    // process the machine created meanwhile as well.
    std::printf(
        "listener during 10,000 execs of a known executable: %.3f s on its thread (%.1f us per exec; "
        "%llu processes created on the machine meanwhile, %.1f us each), the process %.3f s CPU more "
        "than without it; %.2f s of %.2f s wall, %zu other executables kept\n",
        listenerTaken, listenerTaken * 1e6 / 10000, machineStarts,
        listenerTaken * 1e6 / static_cast<double>(std::max(machineStarts, 1ull)), cpu - baseCpu, wall,
        baseWall, kept);
}

void FingerprintSpeed(const fs::path& folder) {
    const fs::path file = folder / "one-gigabyte";
    {
        std::ofstream out(file, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 2654435761u >> 24);
        // 1024 writes of a 1 MiB block make the 1 GiB the speeds below are computed from.
        for (int i = 0; i < 1024; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    // The path is put in single quotes so a folder with spaces still reaches sha256sum as one
    // argument.
    const std::string command = "sha256sum '" + file.string() + "' > /dev/null";
    // Warms the page cache for both; without sha256sum there is nothing to compare with.
    if (std::system(command.c_str()) != 0) {
        std::printf("sha256sum failed: no comparison\n");
        return;
    }
    // Both start far above any real time, so each keeps the fastest of the three rounds.
    double ours = 1e9, theirs = 1e9;
    const std::atomic<bool> running{false};
    for (int round = 0; round < 3; ++round) {
        auto at = Clock::now();
        const auto taken = FingerprintFile(file.string(), FingerprintPace{1 << 20, 0}, running);
        ours = std::min(ours, Seconds(Clock::now() - at));
        if (!taken) std::printf("fingerprint failed: %s\n", taken.Error().c_str());
        at = Clock::now();
        // If sha256sum fails in a later round, nothing is printed and the file is left for the
        // closing remove_all in main.
        if (std::system(command.c_str()) != 0) return;
        theirs = std::min(theirs, Seconds(Clock::now() - at));
    }
    // Speeds are 1024 MiB over the best time, e.g. 2 s gives 512; a ratio above 1 means the
    // fingerprint beat sha256sum.
    std::printf("fingerprint of 1 GiB: %.0f MB/s; sha256sum: %.0f MB/s; ratio %.2f\n", 1024 / ours,
                1024 / theirs, theirs / ours);
    const FingerprintPace paced;
    std::printf("the program's pace: blocks of %zu KiB, at most %llu MiB/s\n", paced.BlockBytes / 1024,
                static_cast<unsigned long long>(paced.MaxBytesPerSecond >> 20));
    fs::remove(file);
}

// Up to count distinct files of the system's program folders, as an archive of executables holds.
std::vector<fs::path> SystemPrograms(std::size_t count) {
    std::vector<fs::path> files;
    // The folders are read in this order until count files are gathered; the error_code overloads
    // keep a failing entry from throwing.
    for (const char* folder : {"/usr/bin", "/usr/sbin", "/usr/lib/x86_64-linux-gnu", "/usr/lib"}) {
        std::error_code error;
        for (fs::recursive_directory_iterator
                 it(folder, fs::directory_options::skip_permission_denied, error),
             end;
             it != end && files.size() < count; it.increment(error)) {
            if (error) break;
            if (it->is_regular_file(error) && !it->is_symlink(error) && it->file_size(error) > 0 &&
                ::access(it->path().c_str(), R_OK) == 0)
                files.push_back(it->path());
        }
    }
    // /usr/lib holds /usr/lib/x86_64-linux-gnu, so a file can be gathered twice; sorting and
    // unique drop repeats, which can leave fewer than count.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    if (files.size() > count) files.resize(count);
    return files;
}

// The first start with an archive of 2,000 executables and no fingerprints yet: every file is read
// at the program's pace on the worker while the window thread refreshes as its tick would.
void FirstStartCost(const fs::path& folder) {
    const std::vector<fs::path> files = SystemPrograms(2000);
    DetectedCache cache;
    std::uintmax_t bytes = 0;
    for (const fs::path& file : files) {
        TDetectedProcData record;
        record.Name = file.filename().string();
        record.Path = file.string();
        // Both times are set to the value WallClock starts from.
        record.FirstDetected = record.LastDetected = 45000;
        bytes += fs::file_size(file);
        cache.AddDetected(std::move(record));
    }
    LinuxPlatform platform;
    WallClock clock;
    DetectedEventLog log;
    SilentHost host;
    FingerprintStore store;
    const double cpu = CpuSeconds();
    // RUSAGE_THREAD measures only the calling thread, which here plays the window thread that
    // calls Refresh.
    const double windowCpu = CpuSeconds(RUSAGE_THREAD);
    const auto start = Clock::now();
    double longest = 0;
    double saving = 0;
    int refreshes = 0;
    {
        // The inner scope ends the worker and fingerprints before the store is queried, and the
        // wall time printed includes that ending.
        FingerprintWorker worker{FingerprintPace{}};
        ExecutableFingerprints fingerprints{cache, store, worker, platform, clock, log, host, folder};
        // do-while makes at least one refresh; it then refreshes every 250 ms, as a tick would,
        // until the worker has no work outstanding.
        do {
            const auto at = Clock::now();
            fingerprints.Refresh();
            longest = std::max(longest, Seconds(Clock::now() - at));
            ++refreshes;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        } while (worker.Outstanding() > 0);
        // Results that finished after the last refresh are collected before the save is timed.
        fingerprints.TakeReady();
        const auto at = Clock::now();
        static_cast<void>(fingerprints.Save());
        saving = Seconds(Clock::now() - at);
    }
    std::size_t known = 0;
    // A file counts as fingerprinted when the store holds an entry for its full path.
    for (const fs::path& file : files) known += store.Find(file.string()) != nullptr;
    std::printf(
        "first start with %zu archived executables (%.0f MB): %zu fingerprinted in %.1f s wall, "
        "%.2f s CPU in all, %.3f s of it on the window thread; longest refresh %.2f ms over %d "
        "(a refresh saves the store at most once a minute: one save %.2f ms)\n",
        files.size(), static_cast<double>(bytes) / 1e6, known, Seconds(Clock::now() - start),
        CpuSeconds() - cpu, CpuSeconds(RUSAGE_THREAD) - windowCpu, longest * 1e3, refreshes, saving * 1e3);
}

}  // namespace
}  // namespace korvane

int main() {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("korvane-events-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "tmp");
    korvane::FingerprintSpeed(folder);
    korvane::FirstStartCost(folder);
    if (::geteuid() != 0) {
        std::printf("not root: the process-event figures need CAP_NET_ADMIN\n");
    } else {
        // The off run goes first; each run copies its own 1,000 programs into the same folder.
        for (const bool events : {false, true})
            std::printf("1,000 programs of about 1 ms over 10 s, events %s: %d archived\n",
                        events ? "on" : "off", korvane::ArchivedShortPrograms(folder, events));
        korvane::ListenerCost();
    }
    // Removes the folder with everything the runs left in it.
    fs::remove_all(folder);
}
