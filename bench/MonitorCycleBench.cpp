#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "antivirus/Antivirus.h"
#include "common/Clock.h"
#include "common/FingerprintLookup.h"
#include "common/ProgramFolders.h"
#include "common/RandomSource.h"
#include "cpu/CpuSampler.h"
#include "cpu/CpuStatistics.h"
#include "monitor/MemoryStatistics.h"
#include "monitor/MonitorCycle.h"
#include "monitor/MonitorHost.h"
#include "monitor/SubsystemSeams.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/ProcParsers.h"
#include "settings/Settings.h"
#include "ui/DialogServices.h"

namespace korvane {
namespace {

// The cycle runs twice a second, so this many ticks make one minute of monitoring.
constexpr double TicksPerMinute = 120.0;

// A window that shows nothing: what remains is the cost of the cycle itself.
class NullHost final : public MonitorHost {
public:
    void SetInfo(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    void SetWarning(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    void ShowCpuStep(const CpuStepView& view) override { benchmark::DoNotOptimize(view.Band); }
    void RefillCoreSelectors(const std::vector<std::string>& items, int) override {
        benchmark::DoNotOptimize(items.data());
    }
    void ShowMemory(const MemoryView& view, bool) override { benchmark::DoNotOptimize(view.LoadPercent); }
    void ShowGraph(const HistoryGraph&, const GraphView& view) override {
        benchmark::DoNotOptimize(view.ShapeMinTop);
    }
    void ShowProcessStep(const ProcessStepView& view) override {
        benchmark::DoNotOptimize(view.LabelTPName.data());
    }
    void ShowRuntime(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    bool ShowGearFrame(int) override { return true; }
    void ShowMailArmed() override {}
    bool CpuWindowVisible() const override { return false; }
    void ShowCpuWindow(const CpuWindowView&) override {}
    void ShowCpuLogRecords(std::size_t) override {}
    void StartRandomAnimation() override {}
    void SaveListWindows() override {}
    void RestoreListWindows() override {}
    void ShowProcessIndicators(const ProcessIndicatorsView& view) override {
        benchmark::DoNotOptimize(view.LabelProcCount.data());
    }
    void ProcessSnapshotTaken() override {}
    void ShowAntivirusMark(const TAntivirInfo& info) override { benchmark::DoNotOptimize(info.Name.data()); }
};

// Services that serve nothing: no sound plays and no window opens.
class NullServices final : public DialogServices {
public:
    void PlaySound(const std::string& file) override { benchmark::DoNotOptimize(file.data()); }
    bool SoundsEnabled() const override { return false; }
    void SetSoundsEnabled(bool) override {}
    void ShowMessageDialog(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    void ShowMessageWithoutWaiting(const std::string& text) override {
        benchmark::DoNotOptimize(text.data());
    }
    void ShowStandardMessage(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    bool AskQuestion(const std::string&) override { return false; }
};

// A scan window that shows nothing.
class NullScanWindow final : public ScanWindowHost {
public:
    void ShowScan(ScanStart) override {}
    void ShowMessageDialog(const std::string&) override {}
};

// The subsystems' steps as the cycle measures them: the antivirus recognition of every process,
// with no detection pass and no warning report, so the figure is the cycle's own.
class CycleSeams final : public SubsystemSeams {
public:
    explicit CycleSeams(Antivirus& antivirus) : antivirus_(antivirus) {}
    bool AntivirusDetected() const override { return antivirus_.Detected(); }
    const TAntivirInfo& AntivirInfo() const override { return antivirus_.Info(); }
    void DetectAntivirus(const std::string& pathText) override { antivirus_.DetectAntivirus(pathText); }
    void RegisterAVCheck(const std::string& pathText) override {
        antivirus_.CheckList().RegisterAVCheck(pathText);
    }
    AVCheckLookup LookUpAVCheck(const std::string& pathText) const override {
        return antivirus_.CheckList().LookUpAVCheck(pathText);
    }
    void RunDetectionPass(ProcessId, const std::string&, const std::string&, std::uint64_t) override {}
    std::optional<std::string> LoadAVCheckList(const std::filesystem::path&) override { return std::nullopt; }
    std::optional<std::string> LoadDetectedCache(const std::filesystem::path&) override {
        return std::nullopt;
    }
    Status SaveAVCheckList(const std::filesystem::path&) override { return {}; }
    Status SaveDetectedCache(const std::filesystem::path&) override { return {}; }
    void StartProcessScan(const std::string&) override {}
    bool StartMemoryScan() override { return false; }
    std::optional<std::string> ProcessSnapshotDone() override { return std::nullopt; }
    int NewProcessCount() const override { return 0; }
    void ClearNewProcessCount() override {}
    void MakeWarningReport(int&, WarningFlags&) override {}

private:
    Antivirus& antivirus_;
};

// The bench keeps no fingerprints: a checked mark holds whatever the file holds.
class NoFingerprints final : public FingerprintLookup {
public:
    std::optional<std::string> FingerprintOf(const std::string&) const override { return std::nullopt; }
};

// The objects the program entry would own, wired to the live system.
struct LiveCycle {
    LinuxPlatform Platform;
    SystemClock Time;
    LcgRandom Random;
    NumberSeparators Separators{".", ","};
    Settings Options;
    MonitorState State;
    CpuSampler Sampler{Platform};
    CpuStatistics Cpu{Sampler, Separators};
    MemoryStatistics Memory{Platform, Time, Separators};
    NullHost Host;
    NullServices Services;
    AVCheckList CheckList;
    NullScanWindow ScanWindow;
    NoFingerprints Fingerprints;
    Antivirus AntivirusProducts{
        Platform,  Time,       PortableFolders(std::filesystem::temp_directory_path()),
        CheckList, ScanWindow, Fingerprints};
    CycleSeams Seams{AntivirusProducts};
    CpuLog CPULog{std::filesystem::temp_directory_path(), Platform, Separators};
    ProcessBarTable Bars;
    ProcessList ProcList;
    ProcessSnapshot Snapshot{Platform,       Time,  Separators, std::filesystem::temp_directory_path(),
                             Options,        Seams, Bars,       ProcList,
                             State.Processes};
    MonitorCycle Cycle{State, Memory,   Cpu,   CPULog, Snapshot, Options,
                       Host,  Services, Seams, Time,   Random,   Separators};

    LiveCycle() {
        Cpu.SetProcessorCount(Platform.ProcessorCount());
        Sampler.SampleProcessorTimes();
        Cycle.SetProcessInterval(Options.TrackBarVal);
        Cycle.Start();
    }
};

void AddMinuteCost(benchmark::State& state) {
    // CPU time per tick scaled to a minute of ticks: the share of the idle goal this part takes.
    state.counters["cpu_per_min"] = benchmark::Counter(
        1.0 / TicksPerMinute, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations());
}

// Runs one tick after setting the counters so that the CPU step runs or not, and the process
// step never does. Writing two bytes costs nothing next to the tick, so timing is not paused.
void RunTicks(benchmark::State& state, std::uint8_t cpuTickBefore) {
    LiveCycle live;
    for (auto _ : state) {
        live.State.Counters.CpuTick = cpuTickBefore;
        live.State.Counters.ProcessTick = 0;
        live.Cycle.Tick();
    }
    AddMinuteCost(state);
}

void BM_OrdinaryTick(benchmark::State& state) { RunTicks(state, 0); }
BENCHMARK(BM_OrdinaryTick);

void BM_TickWithCpuStep(benchmark::State& state) { RunTicks(state, 2); }
BENCHMARK(BM_TickWithCpuStep);

void BM_GetMemoryStatus(benchmark::State& state) {
    LinuxPlatform platform;
    for (auto _ : state) {
        auto status = platform.GetMemoryStatus();
        if (!status) {
            state.SkipWithError(status.Error().c_str());
            break;
        }
        benchmark::DoNotOptimize(status.Value().AvailPhys);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetMemoryStatus);

void BM_SampleProcessorTimes(benchmark::State& state) {
    LinuxPlatform platform;
    for (auto _ : state) {
        auto times = platform.SampleProcessorTimes();
        if (!times) {
            state.SkipWithError(times.Error().c_str());
            break;
        }
        benchmark::DoNotOptimize(times.Value().Instances.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["instances"] = static_cast<double>(platform.ProcessorCount() + 1);
}
BENCHMARK(BM_SampleProcessorTimes);

void BM_ParseMeminfo(benchmark::State& state) {
    // Captured once from this machine, so the parse sees a real kernel's field list.
    std::ifstream file("/proc/meminfo");
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (text.empty()) {
        state.SkipWithError("/proc/meminfo could not be read");
        return;
    }
    for (auto _ : state) {
        auto status = ParseMeminfo(text);
        benchmark::DoNotOptimize(status);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseMeminfo);

}  // namespace
}  // namespace korvane
