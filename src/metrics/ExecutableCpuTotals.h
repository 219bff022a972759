#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace korvane {

// One executable as the metrics group processes: its name, and its path when the system gave one.
struct ExecutableKey {
    std::string Name;
    std::string Path;  // empty when the path could not be read
    auto operator<=>(const ExecutableKey&) const = default;
};
ExecutableKey KeyOf(const ProcessSample& process);

// The processor time each executable's processes have used, running and ended, so that its
// counter never goes down when a process ends, a PID is reused or a process executes another
// program. Each process is known by its PID and start time. An executable with no process
// running keeps its total while it is among the most recently run; the least recently run are
// forgotten beyond a limit, which bounds the memory of a long run.
class ExecutableCpuTotals {
public:
    static constexpr std::size_t DefaultRestingLimit = 1024;
    explicit ExecutableCpuTotals(std::size_t restingLimit = DefaultRestingLimit)
        : restingLimit_(restingLimit) {}

    // One snapshot: every process running now.
    void Observe(const std::vector<ProcessSample>& processes);
    // The seconds of the executable's processes since they were first observed; 0 for one not known.
    double SecondsOf(const ExecutableKey& key) const;
    // Executables with a total kept, running or resting.
    std::size_t KnownCount() const { return totals_.size(); }

private:
    struct Running {
        ExecutableKey Key;
        double BaseSeconds = 0;  // the time it had used when it started running this executable
        double LastSeconds = 0;
        std::uint64_t Pass = 0;
    };
    struct Totals {
        double EndedSeconds = 0;
        double RunningSeconds = 0;
        std::uint64_t LastRunPass = 0;
    };
    void ForgetRestingBeyondLimit();

    std::map<std::pair<ProcessId, std::uint64_t>, Running> running_;
    std::map<ExecutableKey, Totals> totals_;
    std::size_t restingLimit_;
    std::uint64_t pass_ = 0;
};

}  // namespace korvane
