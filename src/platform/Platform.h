#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Result.h"

namespace korvane {

// The physical memory and commit figures of the machine, in bytes.
struct MemoryStatus {
    std::uint32_t MemoryLoad = 0;  // percent of physical memory in use, 0..100
    std::uint64_t TotalPhys = 0;
    std::uint64_t AvailPhys = 0;
    std::uint64_t TotalPageFile = 0;  // commit limit
    std::uint64_t AvailPageFile = 0;  // commit still available
};

// One processor counter instance: its idle time and the time base it was measured against,
// both in the same unit. The busy share between two samples is 1 - dIdle / dTotal.
struct ProcessorInstanceTimes {
    std::uint64_t Idle = 0;
    std::uint64_t Total = 0;
};

// Instances 0..n-1 are the logical processors, instance n the total of all of them.
struct ProcessorTimes {
    std::vector<ProcessorInstanceTimes> Instances;
};

// The processor description as the platform names it; an unknown field is empty or 0.
struct ProcessorDescription {
    std::string Name;
    std::string Vendor;
    std::string Identifier;
    std::uint32_t MHz = 0;
};

// Every operation the logic needs from the operating system. Results are plain structs.
// A backend lives in its own folder (linux/, fake/); the logic never sees an OS type.
class Platform {
public:
    virtual ~Platform() = default;

    virtual Result<MemoryStatus> GetMemoryStatus() = 0;

    // Number of logical processors, asked afresh each time.
    virtual int ProcessorCount() = 0;
    virtual Result<ProcessorTimes> SampleProcessorTimes() = 0;
    virtual ProcessorDescription ReadProcessorDescription() = 0;

    virtual std::string ComputerName() = 0;
    virtual std::string UserName() = 0;

    // The running executable, and the suffix executables carry here ("" on Linux).
    virtual std::filesystem::path ExecutablePath() = 0;
    virtual std::string ExecutableSuffix() = 0;

    // Physical memory the process holds now, in bytes; 0 when the process is gone or unreadable.
    virtual std::uint64_t ReadWorkingSetSize(int pid) = 0;
    virtual int CurrentProcessId() = 0;
};

}  // namespace korvane
