#include "platform/fake/FakePlatform.h"

#include <utility>

namespace korvane {

Result<MemoryStatus> FakePlatform::GetMemoryStatus() {
    ++MemoryStatusCalls;
    return Memory;
}

int FakePlatform::ProcessorCount() {
    ++ProcessorCountCalls;
    return Processors;
}

Result<ProcessorTimes> FakePlatform::SampleProcessorTimes() {
    ++ProcessorSampleCalls;
    if (ProcessorSamples.empty()) {
        return Result<ProcessorTimes>::Failure("no processor sample scripted");
    }
    Result<ProcessorTimes> sample = std::move(ProcessorSamples.front());
    ProcessorSamples.pop_front();
    return sample;
}

ProcessorDescription FakePlatform::ReadProcessorDescription() {
    ++ProcessorInfoCalls;
    return Processor;
}

std::string FakePlatform::ComputerName() { return Computer; }

std::string FakePlatform::UserName() { return User; }

std::filesystem::path FakePlatform::ExecutablePath() { return Executable; }

std::string FakePlatform::ExecutableSuffix() { return Suffix; }

std::uint64_t FakePlatform::ReadWorkingSetSize(int pid) {
    const auto found = WorkingSets.find(pid);
    return found == WorkingSets.end() ? 0 : found->second;
}

int FakePlatform::CurrentProcessId() { return OwnProcessId; }

}  // namespace korvane
