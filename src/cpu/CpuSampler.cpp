#include "cpu/CpuSampler.h"

namespace korvane {

Status CpuSampler::SampleProcessorTimes() {
    auto sample = platform_.SampleProcessorTimes();
    if (!sample) return Status::Failure(sample.Error());
    auto& instances = sample.Value().Instances;
    if (instances.empty()) return Status::Failure("Unable to locate the processor counters");
    // A processor brought on or off line changes the instance list: start over from this sample.
    if (static_cast<int>(instances.size()) != instanceCount_) {
        instanceCount_ = static_cast<int>(instances.size());
        prev_ = instances;
    } else {
        prev_ = std::move(now_);
    }
    now_ = std::move(instances);
    return Status::Success();
}

Result<double> CpuSampler::ProcessorUsage(int index) {
    if (instanceCount_ < 0) {
        if (auto status = SampleProcessorTimes(); !status) return Result<double>::Failure(status.Error);
    }
    if (index < 0 || index >= instanceCount_) return Result<double>::Failure("CPU index out of bounds");
    const auto& a = prev_[index];
    const auto& b = now_[index];
    // Counters that did not move (two samples in the same jiffy) or went backwards give 0.
    if (b.Total <= a.Total) return 0.0;
    const double idle = b.Idle >= a.Idle ? static_cast<double>(b.Idle - a.Idle) : 0.0;
    const double usage = 1.0 - idle / static_cast<double>(b.Total - a.Total);
    return usage < 0.0 ? 0.0 : usage;
}

}  // namespace korvane
