// One process snapshot pass against the bare cost of reading the same files, at the machine's own
// process count and with 1000 and 3000 extra sleeping processes that the benchmark starts itself:
// the first pass reads each process's executable link, later ones only its stat (BM_FloorKnown);
// the same for a pass made while the process list is shown, which also reads each process's CPU
// time, user and command line; the process list's filter over 5,000 rows;
// and the detection pass inside it, with every process known and with every process new.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "SleepingProcesses.h"
#include "antivirus/Antivirus.h"
#include "common/Clock.h"
#include "detection/FingerprintStore.h"
#include "detection/ProcessDetection.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/LinuxPlatform.h"
#include "processes/ProcessSnapshot.h"
#include "support/SilentDetectionHost.h"

namespace korvane {
namespace {

int CountProcesses() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        count += !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
    }
    return count;
}

// The bytes of the heap in use, mapped blocks included, from every arena.
double HeapInUseBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

void ReportPerProcess(benchmark::State& state, int processes) {
    state.counters["processes"] = processes;
    state.counters["per_process"] = benchmark::Counter(
        processes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor: list /proc, and per process one read of statm and one readlink of exe through the
// directory handle. Nothing is kept or interpreted.
void BM_Floor(benchmark::State& state) {
    const SleepingProcesses extra(static_cast<int>(state.range(0)));
    const int processes = CountProcesses();
    std::array<char, 128> statm;
    std::array<char, PATH_MAX> link;
    for (auto _ : state) {
        DIR* dir = ::opendir("/proc");
        const int procFd = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
            char path[32];
            const int length = std::snprintf(path, sizeof path, "%s/statm", entry->d_name);
            const int fd = ::openat(procFd, path, O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                benchmark::DoNotOptimize(::read(fd, statm.data(), statm.size()));
                ::close(fd);
            }
            std::snprintf(path + length - 5, sizeof path - static_cast<std::size_t>(length - 5), "exe");
            benchmark::DoNotOptimize(::readlinkat(procFd, path, link.data(), link.size()));
        }
        ::closedir(dir);
    }
    ReportPerProcess(state, processes);
}

// Reads one small /proc file through the directory handle, nothing kept.
void ReadEntry(int procFd, const char* path, std::span<char> buffer) {
    const int fd = ::openat(procFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    while (::read(fd, buffer.data(), buffer.size()) == static_cast<ssize_t>(buffer.size())) {
    }
    ::close(fd);
}

// The floor of a pass over processes already known: list /proc, and per process one read of stat,
// which tells the start time that identifies it and its resident pages. Nothing kept.
void BM_FloorKnown(benchmark::State& state) {
    const SleepingProcesses extra(static_cast<int>(state.range(0)));
    const int processes = CountProcesses();
    std::array<char, 1024> stat;
    for (auto _ : state) {
        DIR* dir = ::opendir("/proc");
        const int procFd = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
            char path[300];
            std::snprintf(path, sizeof path, "%s/stat", entry->d_name);
            ReadEntry(procFd, path, stat);
        }
        ::closedir(dir);
    }
    ReportPerProcess(state, processes);
}

// The floor of a pass made while the process list is shown: the reads of BM_Floor, /proc/stat
// once, and per process its stat, status and cmdline. No user name is looked up.
void BM_FloorWithDetails(benchmark::State& state) {
    const SleepingProcesses extra(static_cast<int>(state.range(0)));
    const int processes = CountProcesses();
    std::array<char, 16 * 1024> stat;
    std::array<char, 4096> buffer;
    std::array<char, PATH_MAX> link;
    for (auto _ : state) {
        DIR* dir = ::opendir("/proc");
        const int procFd = ::dirfd(dir);
        ReadEntry(procFd, "stat", stat);
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
            char path[300];
            for (const char* file : {"statm", "stat", "status", "cmdline"}) {
                std::snprintf(path, sizeof path, "%s/%s", entry->d_name, file);
                ReadEntry(procFd, path, buffer);
            }
            std::snprintf(path, sizeof path, "%s/exe", entry->d_name);
            benchmark::DoNotOptimize(::readlinkat(procFd, path, link.data(), link.size()));
        }
        ::closedir(dir);
    }
    ReportPerProcess(state, processes);
}

// The platform's enumeration alone: the same reads, kept as samples. heap_pass is the heap one
// pass's samples hold once every process is known, which a pass adds to the peak.
void BM_EnumerateProcesses(benchmark::State& state) {
    const SleepingProcesses extra(static_cast<int>(state.range(0)));
    LinuxPlatform platform;
    const int processes = CountProcesses();
    for (auto _ : state) benchmark::DoNotOptimize(platform.EnumerateProcesses());
    const double heapBefore = HeapInUseBytes();
    const std::vector<ProcessSample> samples = platform.EnumerateProcesses();
    state.counters["heap_pass"] = benchmark::Counter(
        HeapInUseBytes() - heapBefore, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    ReportPerProcess(state, processes);
}

using NullDetectionHost = test::SilentDetectionHost;

// A scan window that shows nothing.
class NullScanWindow final : public ScanWindowHost {
public:
    void ShowScan(ScanStart) override {}
    void ShowMessageDialog(const std::string&) override {}
};

// The pass's steps: the antivirus recognition of every process, and the detection pass when the
// benchmark measures one.
class PassSeams final : public ProcessPassSeams {
public:
    PassSeams(Antivirus& antivirus, ProcessDetection* detection)
        : antivirus_(antivirus), detection_(detection) {}
    bool AntivirusDetected() const override { return antivirus_.Detected(); }
    void RegisterAVCheck(const std::string& pathText) override {
        antivirus_.CheckList().RegisterAVCheck(pathText);
    }
    AVCheckLookup LookUpAVCheck(const std::string& pathText) const override {
        return antivirus_.CheckList().LookUpAVCheck(pathText);
    }
    void PrepareDetectionPass(const std::vector<ProcessSample>& processes) override {
        if (detection_) detection_->PrepareDetectionPass(processes);
    }
    void RunDetectionPass(ProcessId pid, const std::string& imageName, const std::string& path,
                          std::uint64_t workingSetKB) override {
        if (detection_) detection_->RunDetectionPass(pid, imageName, path, workingSetKB);
    }
    void DetectAntivirus(const std::string& pathText) override { antivirus_.DetectAntivirus(pathText); }

private:
    Antivirus& antivirus_;
    ProcessDetection* detection_;
};

// Runs the monitor's pass over platform until the benchmark has its figure: the process list
// refilled, the bar table kept, the top process found; no export, so nothing is written. With a
// detection, every process also goes through the detection pass.
// heap_kept is what the tables of the pass and the platform hold between passes: compared across
// the counts of extra processes, it tells the memory each process costs.
void RunPasses(benchmark::State& state, Platform& platform, int processes, bool listShown = false,
               ProcessDetection* detection = nullptr) {
    const double heapBefore = HeapInUseBytes();
    SystemClock clock;
    Settings options;
    AVCheckList checkList;
    NullScanWindow scanWindow;
    FingerprintStore fingerprints;
    Antivirus antivirus(platform, clock, PortableFolders(std::filesystem::temp_directory_path()), checkList,
                        scanWindow, fingerprints);
    PassSeams seams(antivirus, detection);
    ProcessBarTable bars;
    ProcessList list;
    list.WindowVisible = listShown;
    ProcessFigures figures;
    ProcessSnapshot snapshot(platform, clock, NumberSeparators{".", ","},
                             std::filesystem::temp_directory_path(), options, seams, bars, list, figures);
    for (auto _ : state) {
        benchmark::DoNotOptimize(snapshot.RefreshProcessSnapshot(false, {8 * 1024 * 1024, 40}));
        figures.TopProcWorkingSet = 0;
    }
    state.counters["heap_kept"] = benchmark::Counter(
        HeapInUseBytes() - heapBefore, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    ReportPerProcess(state, processes);
}

// The whole pass on the live process table.
void BM_SnapshotPass(benchmark::State& state) {
    const SleepingProcesses extra(static_cast<int>(state.range(0)));
    LinuxPlatform platform;
    RunPasses(state, platform, CountProcesses());
}

// The whole pass while the process list is shown: its CPU shares, users and command lines too.
void BM_SnapshotPassWithDetails(benchmark::State& state) {
    const SleepingProcesses extra(static_cast<int>(state.range(0)));
    LinuxPlatform platform;
    RunPasses(state, platform, CountProcesses(), true);
}

// Typing one letter into the filter box: the window keeps the rows that hold the text.
void BM_FilterRows(benchmark::State& state) {
    ProcessList list;
    for (int i = 0; i < state.range(0); ++i) {
        ProcessListRow row;
        row.Cells[ProcessListNameColumn] = "process" + std::to_string(i);
        row.Cells[ProcessListPathColumn] = "/usr/lib/some/longer/folder/process" + std::to_string(i);
        row.Cells[ProcessListUserColumn] = i % 2 ? "root" : "alice";
        row.CommandLine =
            row.Cells[ProcessListPathColumn] + " --option=value --another-option " + std::to_string(i);
        list.Rows.push_back(std::move(row));
    }
    const char* filters[] = {"x", "alice", "VALUE 4999"};
    std::size_t next = 0;
    for (auto _ : state) {
        list.Filter = filters[next++ % 3];
        list.ApplyFilter();
        benchmark::DoNotOptimize(list.ShownCount());
    }
}

// The whole pass with the detection pass over a warm cache: every process known, so each costs one
// look-up and an update. Compared with BM_SnapshotPass of the same run.
void BM_SnapshotPassDetectingKnown(benchmark::State& state) {
    const SleepingProcesses extra(static_cast<int>(state.range(0)));
    LinuxPlatform platform;
    SystemClock clock;
    NullDetectionHost host;
    DetectedCache cache;
    DetectedEventLog log;
    ProcessDetection detection(cache, log, platform, clock, std::filesystem::temp_directory_path(), host);
    for (const ProcessSample& process : platform.EnumerateProcesses())
        detection.RunDetectionPass(process.PID, StringOf(process.ImageName), StringOf(process.Path.Text), 0);
    state.counters["records"] = cache.DetectedCount();
    RunPasses(state, platform, CountProcesses(), false, &detection);
}

// The first detection pass of a run: an empty cache and a platform that has not read the package
// database yet, so every executable is new, sized and archived, the package index built on the way.
void BM_FirstDetectionPass(benchmark::State& state) {
    const SleepingProcesses extra(static_cast<int>(state.range(0)));
    const std::vector<ProcessSample> processes = LinuxPlatform().EnumerateProcesses();
    SystemClock clock;
    NullDetectionHost host;
    int records = 0;
    for (auto _ : state) {
        LinuxPlatform platform;
        DetectedCache cache;
        DetectedEventLog log;
        ProcessDetection detection(cache, log, platform, clock, std::filesystem::temp_directory_path(), host);
        for (const ProcessSample& process : processes)
            if (process.Path.Kind == ImagePathKind::Found)
                detection.RunDetectionPass(process.PID, StringOf(process.ImageName),
                                           StringOf(process.Path.Text), process.WorkingSetBytes / 1024);
        records = cache.DetectedCount();
    }
    state.counters["records"] = records;
    ReportPerProcess(state, static_cast<int>(processes.size()));
}

// The logic of the pass alone, over samples read once: what the pass adds to the enumeration.
void BM_SnapshotLogic(benchmark::State& state) {
    const SleepingProcesses extra(static_cast<int>(state.range(0)));
    FakePlatform platform;
    platform.Processes = LinuxPlatform().EnumerateProcesses();
    RunPasses(state, platform, static_cast<int>(platform.Processes.size()));
}

BENCHMARK(BM_Floor)->Arg(0)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorKnown)->Arg(0)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnumerateProcesses)->Arg(0)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotPass)->Arg(0)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotLogic)->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorWithDetails)->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotPassWithDetails)->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterRows)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotPassDetectingKnown)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstDetectionPass)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
