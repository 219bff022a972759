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

std::vector<ProcessSample> FakePlatform::EnumerateProcesses() {
    ++EnumerateCalls;
    return Processes;
}

ImagePath FakePlatform::QueryProcessImagePath(std::uint32_t pid) {
    ++ImagePathCalls;
    for (const ProcessSample& process : Processes) {
        if (process.PID == pid) return process.Path;
    }
    return {ImagePathKind::Gone, "The parameter is incorrect"};
}

SystemProcesses FakePlatform::SystemProcessIds() { return System; }

Result<std::uint64_t> FakePlatform::GetFileSize64(const std::filesystem::path& path) {
    const auto found = FileSizes.find(path.string());
    if (found == FileSizes.end()) return Result<std::uint64_t>::Failure("The system cannot find the file specified");
    return found->second;
}

Status FakePlatform::TerminateProcess(std::uint32_t pid) {
    if (!TerminateError.empty()) return Status::Failure(TerminateError);
    Terminated.push_back(pid);
    return Status::Success();
}

}  // namespace korvane
