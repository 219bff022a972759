#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Platform.h"
#include "platform/linux/ChildPrograms.h"
#include "platform/linux/DesktopIcons.h"
#include "platform/linux/PackageIndex.h"
#include "platform/linux/ProcParsers.h"
#include "platform/linux/ProcessReadCache.h"

namespace korvane {

// The platform as the Linux kernel shows it through /proc and /sys, and the files and packages
// of the file system. Every root can point at a copied tree so the whole backend runs on
// fixtures: rootFolder is where the links such as /bin -> usr/bin are looked for, and
// packageListFolder holds the package database's *.list files. The only state that changes after
// construction is the package index, built once under a lock, the user names looked up so far and
// the processes of the last enumeration, each kept under a lock of its own, so one instance may be
// used from several threads.
class LinuxPlatform final : public Platform {
public:
    explicit LinuxPlatform(std::filesystem::path procRoot = "/proc", std::filesystem::path sysRoot = "/sys",
                           std::filesystem::path rootFolder = "/",
                           std::filesystem::path packageListFolder = "/var/lib/dpkg/info");

    Result<MemoryStatus> GetMemoryStatus() override;

    int ProcessorCount() override;
    Result<ProcessorTimes> SampleProcessorTimes() override;
    ProcessorDescription ReadProcessorDescription() override;

    std::string ComputerName() override;
    std::string UserName() override;
    // getnameinfo with a name required, so an address without one gives nothing, not its text.
    std::optional<std::string> HostNameOf(const std::string& address) override;

    std::filesystem::path ExecutablePath() override;
    std::string ExecutableSuffix() override;

    Result<FileInfo> ReadFileInfo(const std::filesystem::path& path) override;
    std::vector<std::string> OwningPackages(const std::filesystem::path& path) override;
    // ELF files carry no version resource: the texts come from the package that installed the file.
    Result<VersionTexts> ReadVersionInfo(const std::filesystem::path& path) override;
    // The icon of the desktop entry that starts the executable, from the icon theme.
    Result<std::string> ExtractFirstIcon(const std::filesystem::path& path) override;

    // The resident pages of procRoot/pid/statm times the page size.
    std::uint64_t ReadWorkingSetSize(ProcessId pid) override;
    ProcessId CurrentProcessId() override;

    // The numeric entries of procRoot in ascending order after a pseudo entry for the idle task.
    // Kernel threads stand behind kthreadd and are not listed; a process that vanishes before
    // its name could be read is dropped. The working set is the resident count of PID/stat; a
    // process seen by an earlier enumeration with the same start time and name costs that one read,
    // its image path kept from the first.
    std::vector<ProcessSample> EnumerateProcesses() override;
    // Adds per process the times of PID/stat, the real user of PID/status by its name (each user
    // ID looked up once per instance) and PID/cmdline, the last two read once per process; the
    // machine's time is the total of /proc/stat.
    DetailedProcesses EnumerateProcessesWithDetails() override;
    ImagePath QueryProcessImagePath(ProcessId pid) override;
    // The process connector's announcements, each started process read through this platform.
    std::unique_ptr<ProcessEventSource> ListenToProcessEvents() override;
    // Reading another user's PID/exe needs root rights here, which is what the warning says.
    std::string ImagePathWarningText() override;
    SystemProcesses SystemProcessIds() override;
    Result<std::uint64_t> GetFileSize64(const std::filesystem::path& path) override;
    // The PID with field 22 of procRoot/pid/stat, the start time in clock ticks after boot.
    Result<ProcessIdentity> IdentifyProcess(ProcessId pid) override;
    // SIGKILL through a pidfd opened before the start time is compared, so a PID taken over by
    // another process in between is never signalled.
    Status TerminateProcess(const ProcessIdentity& process) override;
    // procRoot/net/tcp and udp, and tcp6 and udp6 where they exist; the sockets of pids from the
    // links in procRoot/PID/fd.
    Result<EndpointTables> ReadEndpoints(std::span<const ProcessId> pids) override;

    // The desktop's autostart entry and a launcher on the desktop, in the folders the user's
    // environment names at the time of the call. There is no second kind of login entry here.
    AutorunTexts AutorunWording() override;
    Status CreateAutorunEntry(const std::string& name, const std::filesystem::path& program,
                              const std::string& user) override;
    Status RemoveAutorunEntry(const std::string& name) override;
    bool AutorunTaskExists(const std::string& name, const std::filesystem::path& program) override;
    bool AutorunValueExists(const std::string& name) override;
    Result<ShortcutChange> EnsureDesktopShortcut(const std::string& name, const std::filesystem::path& target,
                                                 bool wanted) override;
    // ClamAV: its scanning daemon /usr/sbin/clamd running, scanned through /usr/bin/clamdscan.
    AntivirusSupport SupportedAntivirus() override;
    // Spawned as a child in a session of its own, standard input from /dev/null.
    Result<std::unique_ptr<StartedProgram>> StartProgram(const std::vector<std::string>& arguments,
                                                         const std::filesystem::path& outputFile) override;

private:
    // The enumeration, with each listed process's details appended to details when it is given.
    std::vector<ProcessSample> Enumerate(std::vector<ProcessDetails>* details);
    // The image name and path of a process not seen before (kernel threads other than kthreadd are
    // left out before it); none for a process that has no name left to read.
    std::optional<ProcessImage> ReadImage(int procFd, ProcessId pid);
    // The details of a listed process, its user and command line read only when known has none yet.
    ProcessDetails ReadDetails(int procFd, ProcessId pid, const ProcessStat& stat, KnownProcess& known);
    std::string UserNameOf(std::uint32_t uid);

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
    double clockTicksPerSecond_;  // the unit of a process's times in its stat
    PackageIndex packages_;
    // The processes of the last enumeration; a lock of its own, as the passes may come from
    // several threads.
    std::mutex knownLock_;
    ProcessReadCache known_;
    std::mutex usersLock_;
    std::unordered_map<std::uint32_t, std::string> users_;
    std::shared_ptr<ChildPrograms> children_ = std::make_shared<ChildPrograms>();
    // The socket tables are read a piece at a time through one buffer kept from call to call, so
    // that a table with hundreds of thousands of sockets costs no more memory than a small one.
    std::mutex endpointsLock_;
    std::vector<char> tableBuffer_ = std::vector<char>(64 * 1024);
    DesktopIcons icons_ = DesktopIcons::FromEnvironment();
};

}  // namespace korvane
