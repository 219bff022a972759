#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace korvane {

// The platform as the Linux kernel shows it through /proc and /sys. Both roots can point at a
// copied tree so the whole backend runs on fixtures. Holds no state that changes after
// construction, so one instance may be used from several threads.
class LinuxPlatform final : public Platform {
public:
    explicit LinuxPlatform(std::filesystem::path procRoot = "/proc", std::filesystem::path sysRoot = "/sys");

    Result<MemoryStatus> GetMemoryStatus() override;

    int ProcessorCount() override;
    Result<ProcessorTimes> SampleProcessorTimes() override;
    ProcessorDescription ReadProcessorDescription() override;

    std::string ComputerName() override;
    std::string UserName() override;

    std::filesystem::path ExecutablePath() override;
    std::string ExecutableSuffix() override;

    // The resident pages of procRoot/pid/statm times the page size.
    std::uint64_t ReadWorkingSetSize(int pid) override;
    int CurrentProcessId() override;

    // The numeric entries of procRoot in ascending order after a pseudo entry for the idle task.
    // Kernel threads stand behind kthreadd and are not listed; a process that vanishes before
    // its name could be read is dropped.
    std::vector<ProcessSample> EnumerateProcesses() override;
    ImagePath QueryProcessImagePath(std::uint32_t pid) override;
    SystemProcesses SystemProcessIds() override;
    Result<std::uint64_t> GetFileSize64(const std::filesystem::path& path) override;
    // SIGKILL, as unconditional as the system allows.
    Status TerminateProcess(std::uint32_t pid) override;

private:
    // Reads a file of a few kilobytes whole with one open, read and close. The text lands in
    // buffer when it fits, which needs no allocation; a larger file continues into overflow.
    static Result<std::string_view> ReadSmallFile(const std::string& path, std::span<char> buffer,
                                                  std::string& overflow);

    std::filesystem::path procRoot_;
    std::filesystem::path sysRoot_;
    // Built once: the sampling calls run every tick and should not assemble paths each time.
    std::string meminfoPath_;
    std::string statPath_;
    std::string cpuinfoPath_;
    std::string maxFrequencyPath_;
    std::uint64_t pageSizeBytes_;
};

}  // namespace korvane
