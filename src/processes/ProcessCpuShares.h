#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"

namespace korvane {

// Each process's share of the whole machine's CPU time between two passes, by PID. A process
// counts from the pass that first sees it: a new PID, a PID whose start time changed (another
// process took it over) and a counter that went backwards give no share at that pass.
class ProcessCpuShares {
public:
    // Shares in percent, 0 to 100, Shares[i] for table.Processes[i]; empty where not known.
    std::vector<std::optional<double>> Update(const DetailedProcesses& table);
    // A pass without details came in between: the next one starts afresh, since a share over
    // the gap would not be the share since the previous snapshot.
    void Forget();

private:
    struct Sighting {
        std::uint64_t StartTime = 0;
        std::uint64_t CpuTime = 0;
    };
    std::unordered_map<ProcessId, Sighting> previous_;
    std::optional<std::uint64_t> previousMachineTime_;
};

}  // namespace korvane
