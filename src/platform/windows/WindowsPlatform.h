#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/Platform.h"

namespace korvane {

// The platform as the Win32 API shows it: wide-character calls throughout, texts and paths
// converted to and from UTF-8 where they cross into the logic. Its one state is an atomic flag, so
// one instance may be used from several threads.
class WindowsPlatform final : public Platform {
public:
    Result<MemoryStatus> GetMemoryStatus() override;

    int ProcessorCount() override;
    // The per-processor idle and total times of the registry's performance data, or where it has no
    // processor object of the kernel, in 100-nanosecond ticks; the last instance is their sum.
    Result<ProcessorTimes> SampleProcessorTimes() override;
    // The processor key of the registry's hardware description.
    ProcessorDescription ReadProcessorDescription() override;

    std::string ComputerName() override;
    std::string UserName() override;
    // getnameinfo with a name required, so an address without one gives nothing, not its text.
    std::optional<std::string> HostNameOf(const std::string& address) override;

    std::filesystem::path ExecutablePath() override;
    std::string ExecutableSuffix() override;

    Result<FileInfo> ReadFileInfo(const std::filesystem::path& path) override;
    // Windows keeps no index of which installed package owns a file.
    std::vector<std::string> OwningPackages(const std::filesystem::path& path) override;
    // The version resource's string table, in the first language it lists.
    Result<VersionTexts> ReadVersionInfo(const std::filesystem::path& path) override;
    // The executable's first icon as an .ico file's bytes.
    Result<std::string> ExtractFirstIcon(const std::filesystem::path& path) override;

    std::uint64_t ReadWorkingSetSize(ProcessId pid) override;
    ProcessId CurrentProcessId() override;

    // A Toolhelp snapshot, each process opened once for its image path and working set.
    std::vector<ProcessSample> EnumerateProcesses() override;
    DetailedProcesses EnumerateProcessesWithDetails() override;
    ImagePath QueryProcessImagePath(ProcessId pid) override;
    // Windows tells of started programs only through interfaces this backend does not use: the
    // snapshot alone detects programs here.
    std::unique_ptr<ProcessEventSource> ListenToProcessEvents() override;
    std::string ImagePathWarningText() override;
    SystemProcesses SystemProcessIds() override;
    Result<std::uint64_t> GetFileSize64(const std::filesystem::path& path) override;
    // The PID with the process's creation time in 100-nanosecond ticks since 1601.
    Result<ProcessIdentity> IdentifyProcess(ProcessId pid) override;
    // The process is opened first and its creation time compared while the handle holds it, so
    // a PID taken over by another process in between is never terminated.
    Status TerminateProcess(const ProcessIdentity& process) override;
    // The IP Helper's owner-PID tables, IPv4 and IPv6.
    Result<EndpointTables> ReadEndpoints(std::span<const ProcessId> pids) override;

    // A scheduled task at logon through schtasks, else a value under the current user's Run key;
    // the desktop launcher is a shell link.
    AutorunTexts AutorunWording() override;
    Status CreateAutorunEntry(const std::string& name, const std::filesystem::path& program,
                              const std::string& user) override;
    Status RemoveAutorunEntry(const std::string& name) override;
    bool AutorunTaskExists(const std::string& name, const std::filesystem::path& program) override;
    bool AutorunValueExists(const std::string& name) override;
    Result<ShortcutChange> EnsureDesktopShortcut(const std::string& name, const std::filesystem::path& target,
                                                 bool wanted) override;
    AntivirusSupport SupportedAntivirus() override;
    // CreateProcessW with the arguments quoted by the rules the C runtime reads them back with,
    // never through cmd.exe; no window, standard input from the null device.
    Result<std::unique_ptr<StartedProgram>> StartProgram(const std::vector<std::string>& arguments,
                                                         const std::filesystem::path& outputFile) override;

private:
    // Cleared once the performance data gave no processor times: a system without them (Wine)
    // takes a tenth of a second to say so, which every tick would pay again.
    std::atomic<bool> performanceDataHasProcessors_{true};
};

}  // namespace korvane
