#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>

#include "platform/Platform.h"

namespace korvane {

// A platform whose answers the test sets beforehand, and which counts how often it was asked.
class FakePlatform final : public Platform {
public:
    Result<MemoryStatus> GetMemoryStatus() override;
    int ProcessorCount() override;
    // Hands out ProcessorSamples front first; an empty queue is a failure, so a test that takes
    // more samples than it scripted notices.
    Result<ProcessorTimes> SampleProcessorTimes() override;
    ProcessorDescription ReadProcessorDescription() override;
    std::string ComputerName() override;
    std::string UserName() override;
    std::filesystem::path ExecutablePath() override;
    std::string ExecutableSuffix() override;
    // The scripted size of pid, 0 for a pid not in WorkingSets.
    std::uint64_t ReadWorkingSetSize(int pid) override;
    int CurrentProcessId() override;

    // Scripted answers.
    Result<MemoryStatus> Memory = MemoryStatus{};
    std::deque<Result<ProcessorTimes>> ProcessorSamples;
    int Processors = 1;
    ProcessorDescription Processor;
    std::string Computer = "TESTHOST";
    std::string User = "tester";
    std::filesystem::path Executable = "/opt/korvane/korvane";
    std::string Suffix;
    std::map<int, std::uint64_t> WorkingSets;
    int OwnProcessId = 4242;

    // How often each operation was called.
    int MemoryStatusCalls = 0;
    int ProcessorCountCalls = 0;
    int ProcessorSampleCalls = 0;
    int ProcessorInfoCalls = 0;
};

}  // namespace korvane
