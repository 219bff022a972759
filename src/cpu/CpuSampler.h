#pragma once

#include <cstdint>
#include <vector>

#include "common/Result.h"
#include "platform/Platform.h"

namespace korvane {

// Turns the platform's per-processor idle counters into usage fractions between the last two
// samples. Instance i < n is logical processor i, instance n the total of all of them.
class CpuSampler {
public:
    explicit CpuSampler(Platform& platform) : platform_(platform) {}

    // Takes one sample. On failure the previous samples stay as they were.
    Status SampleProcessorTimes();
    // Busy fraction 0..1 of one instance; takes a first sample when none was taken yet.
    Result<double> ProcessorUsage(int index);
    // -1 until the first sample.
    int CounterInstanceCount() const { return instanceCount_; }

private:
    Platform& platform_;
    int instanceCount_ = -1;
    std::vector<ProcessorInstanceTimes> now_;
    std::vector<ProcessorInstanceTimes> prev_;
};

}  // namespace korvane
