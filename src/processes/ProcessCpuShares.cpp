/*
 * Update sets each process's change in CPU time against the machine's change since the previous
 * call, then keeps this pass's figures for the next call; Forget drops them.
 */
#include "processes/ProcessCpuShares.h"

#include <algorithm>

namespace korvane {

std::vector<std::optional<double>> ProcessCpuShares::Update(const DetailedProcesses& table) {
    std::vector<std::optional<double>> shares(table.Processes.size());
    // A machine counter that stood still or went back (a processor taken offline) gives no base.
    const bool machineMoved =
        previousMachineTime_ && table.MachineCpuTime && *table.MachineCpuTime > *previousMachineTime_;
    const double machineDelta =
        machineMoved ? static_cast<double>(*table.MachineCpuTime - *previousMachineTime_) : 0;

    std::unordered_map<ProcessId, Sighting> current;
    current.reserve(table.Processes.size());
    // Only processes whose details were read enter current, so a process missed at one pass starts
    // afresh at the next.
    for (std::size_t i = 0; i < table.Processes.size() && i < table.Details.size(); ++i) {
        const ProcessDetails& details = table.Details[i];
        if (!details.Read) continue;
        const ProcessId pid = table.Processes[i].PID;
        current[pid] = {details.StartTime, details.CpuTime};
        if (!machineMoved) continue;
        const auto seen = previous_.find(pid);
        if (seen == previous_.end() || seen->second.StartTime != details.StartTime ||
            details.CpuTime < seen->second.CpuTime)
            continue;
        // A process counter that went from 500 to 600 while the machine's went from 1000 to 1400
        // gives 100 / 400 x 100 = 25 percent.
        const double share =
            static_cast<double>(details.CpuTime - seen->second.CpuTime) / machineDelta * 100.0;
        shares[i] = std::min(share, 100.0);
    }
    previous_ = std::move(current);
    // This is stored even when the pass had no machine time, which makes the next pass give no
    // shares.
    previousMachineTime_ = table.MachineCpuTime;
    return shares;
}

void ProcessCpuShares::Forget() {
    previous_.clear();
    previousMachineTime_.reset();
}

}  // namespace korvane
