// The Windows backend's reads that every tick or snapshot pass makes, timed in-process: each call
// repeated for a second or at least ten times, the mean per call and, for the process reads, per
// process. Built by the Windows build only, where Google Benchmark has no build, so it keeps its
// own small loop; under Wine the figures are Wine's, not Windows'.
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/windows/WindowsPlatform.h"

namespace korvane {
namespace {

void Measure(const char* name, const std::function<std::size_t()>& call) {
    using Clock = std::chrono::steady_clock;
    std::size_t items = call();  // the first call pays for what is loaded once
    int calls = 0;
    const auto start = Clock::now();
    while (calls < 10 || Clock::now() - start < std::chrono::seconds(1)) {
        items = call();
        ++calls;
    }
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
    if (items > 0) {
        std::printf("%-32s %10.1f us per call  %6zu items  %8.2f us per item\n", name, micros, items,
                    micros / static_cast<double>(items));
    } else {
        std::printf("%-32s %10.1f us per call\n", name, micros);
    }
}

}  // namespace
}  // namespace korvane

int main() {
    using namespace korvane;
    WindowsPlatform platform;
    Measure("GetMemoryStatus", [&] {
        // A system call the compiler cannot leave out.
        static_cast<void>(platform.GetMemoryStatus());
        return std::size_t{0};
    });
    Measure("SampleProcessorTimes", [&] {
        const auto times = platform.SampleProcessorTimes();
        return times ? times->Instances.size() : 0u;
    });
    Measure("EnumerateProcesses", [&] { return platform.EnumerateProcesses().size(); });
    Measure("EnumerateProcessesWithDetails",
            [&] { return platform.EnumerateProcessesWithDetails().Processes.size(); });
    std::vector<ProcessId> pids;
    for (const ProcessSample& process : platform.EnumerateProcesses()) pids.push_back(process.PID);
    Measure("ReadEndpoints (every process)", [&] {
        const auto tables = platform.ReadEndpoints(pids);
        return tables ? tables->Tcp.size() + tables->Udp.size() : 0u;
    });
    return 0;
}
