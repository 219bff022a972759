#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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
    // The scripted file, "No such file or directory" for a path not in Files.
    Result<FileInfo> ReadFileInfo(const std::filesystem::path& path) override;
    // The packages of the scripted file, none for a path not in Files.
    std::vector<std::string> OwningPackages(const std::filesystem::path& path) override;
    // The scripted size of pid, 0 for a pid not in WorkingSets.
    std::uint64_t ReadWorkingSetSize(ProcessId pid) override;
    ProcessId CurrentProcessId() override;
    std::vector<ProcessSample> EnumerateProcesses() override;
    // The path of the pid's entry in Processes; Gone for a pid not listed.
    ImagePath QueryProcessImagePath(ProcessId pid) override;
    std::string ImagePathWarningText() override;
    SystemProcesses SystemProcessIds() override;
    // The scripted size, a failure for a file not in FileSizes.
    Result<std::uint64_t> GetFileSize64(const std::filesystem::path& path) override;
    // The pid with its scripted start time from StartTimes; a failure for a pid not listed there.
    Result<ProcessIdentity> IdentifyProcess(ProcessId pid) override;
    // Records the pid; fails with TerminateError when that is set, and with
    // ProcessNoLongerRunningText when StartTimes no longer gives the identity's start time.
    Status TerminateProcess(const ProcessIdentity& process) override;

    // Scripted answers.
    Result<MemoryStatus> Memory = MemoryStatus{};
    std::deque<Result<ProcessorTimes>> ProcessorSamples;
    int Processors = 1;
    ProcessorDescription Processor;
    std::string Computer = "TESTHOST";
    std::string User = "tester";
    std::filesystem::path Executable = "/opt/korvane/korvane";
    std::string Suffix;
    std::map<ProcessId, std::uint64_t> WorkingSets;
    ProcessId OwnProcessId = 4242;
    std::vector<ProcessSample> Processes;
    SystemProcesses System{0, "[System Idle Process - kernel threads]", 4,
                           "[Windows internal System process]"};
    std::map<std::string, std::uint64_t> FileSizes;
    std::string PathWarning = "Could not get image path for some process, try run as Admin!";
    std::map<ProcessId, std::uint64_t> StartTimes;  // the running processes a kill can identify
    std::map<std::string, FileInfo> Files;
    std::string TerminateError;
    std::vector<ProcessId> Terminated;

    // How often each operation was called.
    int MemoryStatusCalls = 0;
    int ProcessorCountCalls = 0;
    int ProcessorSampleCalls = 0;
    int ProcessorInfoCalls = 0;
    int EnumerateCalls = 0;
    int ImagePathCalls = 0;
    int FileInfoCalls = 0;
};

}  // namespace korvane
