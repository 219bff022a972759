#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// The user-selected process: its image name and what its instances use together.
struct TUserSelectedProcData {
    std::string Name;
    std::uint8_t InstanceCount = 0;  // wraps to 0 after 255
    std::uint64_t WorkingSetSum = 0;  // bytes
};

// What a process snapshot leaves for the rest of the cycle.
struct ProcessFigures {
    std::string TopProcPID = "0";
    std::string TopProcName = "0";
    std::string TopProcPath = "0";
    std::uint64_t TopProcWorkingSet = 1;  // bytes; 0 makes the next snapshot look afresh
    TUserSelectedProcData SelectedProcStats;
    int ProcessCount = 0;  // non-zero only on ticks whose process step ran
    int MaxProcessCount = 0;
    std::int64_t MaxSumKB = 0;  // sum of the highest KB of the processes of the latest pass
    std::int64_t TheoreticalMaxKB = 0;
    bool MemoryCompressionSeen = false;
};

}  // namespace korvane
