// The process table of the Linux backend: enumeration, image paths, termination and file sizes.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/linux/FileDescriptor.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/LinuxProcessEvents.h"
#include "platform/linux/ProcParsers.h"
#include "platform/linux/ProcessReadCache.h"
#include "platform/linux/UserDatabase.h"

namespace korvane {
namespace {

// kthreadd: the parent of every kernel thread, listed once for all of them.
constexpr ProcessId KernelThreadDaemonPID = 2;

std::string ErrnoText(int error) { return std::system_category().message(error); }

// "PID/name" relative to the /proc directory handle, built without allocating.
class ProcEntryPath {
public:
    ProcEntryPath(ProcessId pid, std::string_view name) {
        char* end = std::to_chars(text_.data(), text_.data() + 16, pid).ptr;
        *end++ = '/';
        end = std::copy(name.begin(), name.end(), end);
        *end = '\0';
    }
    const char* CStr() const { return text_.data(); }

private:
    std::array<char, 32> text_{};
};

// One read is enough for the short files here: the kernel fills the whole text on the first read.
// Returns the byte count, or -1 with errno set.
ssize_t ReadProcEntry(int procFd, ProcessId pid, std::string_view name, std::span<char> buffer) {
    const FileDescriptor file(::openat(procFd, ProcEntryPath(pid, name).CStr(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return -1;
    return ::read(file.Get(), buffer.data(), buffer.size());
}

// The target of PID/exe; -1 with errno set when it cannot be read.
ssize_t ReadExeLink(int procFd, ProcessId pid, std::span<char> buffer) {
    return ::readlinkat(procFd, ProcEntryPath(pid, "exe").CStr(), buffer.data(), buffer.size());
}

bool IsGoneError(int error) { return error == ENOENT || error == ESRCH; }

std::string_view FileNameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A name for a process whose executable link cannot be read: the first word of its command
// line without its folder, else its comm.
std::string FallbackName(int procFd, ProcessId pid) {
    std::array<char, 512> buffer;
    ssize_t count = ReadProcEntry(procFd, pid, "cmdline", buffer);
    if (count > 0) {
        const std::string_view command(buffer.data(), static_cast<std::size_t>(count));
        const std::string_view first = command.substr(0, std::min(command.find('\0'), command.find(' ')));
        const std::string_view name = FileNameOf(first);
        if (!name.empty()) return std::string(name);
    }
    count = ReadProcEntry(procFd, pid, "comm", buffer);
    if (count <= 0) return {};
    std::string_view comm(buffer.data(), static_cast<std::size_t>(count));
    if (comm.ends_with('\n')) comm.remove_suffix(1);
    return std::string(comm);
}

std::vector<ProcessId> ListPids(DIR* dir) {
    std::vector<ProcessId> pids;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        ProcessId pid = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error == std::errc() && end == name.data() + name.size()) pids.push_back(pid);
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

// Field 22 of PID/stat; empty when the process is gone or its stat unreadable.
std::optional<std::uint64_t> ReadStartTime(int procFd, ProcessId pid) {
    std::array<char, 1024> buffer;
    const ssize_t count = ReadProcEntry(procFd, pid, "stat", buffer);
    if (count <= 0) return std::nullopt;
    return ParseStatStartTime({buffer.data(), static_cast<std::size_t>(count)});
}

// The whole of PID/cmdline, which can be longer than any fixed buffer; empty when unreadable.
std::string ReadCommandLine(int procFd, ProcessId pid) {
    std::string text;
    const FileDescriptor file(::openat(procFd, ProcEntryPath(pid, "cmdline").CStr(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return text;
    std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t count = ::read(file.Get(), buffer.data(), buffer.size());
        if (count <= 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return text;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::vector<ProcessSample> LinuxPlatform::EnumerateProcesses() { return Enumerate(nullptr); }

DetailedProcesses LinuxPlatform::EnumerateProcessesWithDetails() {
    DetailedProcesses table;
    if (const Result<ProcessorTimes> times = SampleProcessorTimes())
        table.MachineCpuTime = times.Value().Instances.back().Total;
    table.Processes = Enumerate(&table.Details);
    return table;
}

ProcessDetails LinuxPlatform::ReadDetails(int procFd, ProcessId pid, const ProcessStat& stat,
                                          KnownProcess& known) {
    ProcessDetails details;
    details.CpuTime = stat.CpuTime;
    details.StartTime = stat.StartTime;
    if (!known.Details) {
        // The user ID comes early in status; one read of its start is enough.
        std::array<char, 2048> status;
        const ssize_t statusLength = ReadProcEntry(procFd, pid, "status", status);
        const auto uid = statusLength > 0
                             ? ParseStatusRealUid({status.data(), static_cast<std::size_t>(statusLength)})
                             : std::nullopt;
        if (!uid) return details;
        known.Details = std::make_unique<KnownDetails>(
            KnownDetails{known_.Share(UserNameOf(*uid)), ReadCommandLine(procFd, pid)});
    }
    details.User = *known.Details->User;
    details.CommandLine = known.Details->CommandLine;
    details.Read = true;
    return details;
}

std::string LinuxPlatform::UserNameOf(std::uint32_t uid) {
    const std::lock_guard lock(usersLock_);
    auto found = users_.find(uid);
    if (found == users_.end())
        found = users_.emplace(uid, UserNameFor(static_cast<uid_t>(uid)).value_or(std::to_string(uid))).first;
    return found->second;
}

std::optional<ProcessImage> LinuxPlatform::ReadImage(int procFd, ProcessId pid) {
    std::array<char, PATH_MAX> link;
    const ssize_t linkLength = ReadExeLink(procFd, pid, link);
    ProcessImage process;
    if (linkLength >= 0) {
        process.PathText.assign(link.data(), static_cast<std::size_t>(linkLength));
        // The name is the link's last part as the kernel gives it: an executable named
        // "x (deleted)" is that, and one deleted or replaced on disk since it started is shown
        // as the kernel shows it, since what runs is no longer the file at its path.
        process.ImageName = FileNameOf(process.PathText);
        return process;
    }
    const int linkError = errno;
    process.ImageName = FallbackName(procFd, pid);
    if (process.ImageName.empty()) return std::nullopt;
    process.PathKind = IsGoneError(linkError) ? ImagePathKind::Gone : ImagePathKind::Failed;
    process.PathText = ErrnoText(linkError);
    return process;
}

std::vector<ProcessSample> LinuxPlatform::Enumerate(std::vector<ProcessDetails>* details) {
    std::vector<ProcessSample> processes;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(procRoot_.c_str()));
    if (!dir) return processes;
    const int procFd = ::dirfd(dir.get());
    const std::vector<ProcessId> pids = ListPids(dir.get());
    processes.reserve(pids.size() + 1);
    processes.push_back({0, known_.Share("swapper"), 0, {}});
    if (details) {
        details->reserve(pids.size() + 1);
        details->emplace_back();  // the idle task has no files of its own
    }

    const std::lock_guard lock(knownLock_);
    known_.BeginPass();
    std::array<char, 1024> statText;
    for (const ProcessId pid : pids) {
        // One read of stat tells whether this is the process seen before, and its memory and time.
        const ssize_t statLength = ReadProcEntry(procFd, pid, "stat", statText);
        if (statLength <= 0) continue;  // ended before anything was read
        const std::optional<ProcessStat> stat =
            ParseProcessStat({statText.data(), static_cast<std::size_t>(statLength)});
        if (!stat) continue;

        // Kernel threads and zombies have neither an executable nor memory: they are not shown,
        // and their link, which cannot be read, is not asked for at every pass.
        if (stat->VirtualBytes == 0 && pid != KernelThreadDaemonPID) continue;
        KnownProcess* known = known_.Find(pid, stat->StartTime, stat->Name);
        if (!known) {
            std::optional<ProcessImage> read = ReadImage(procFd, pid);
            if (!read) continue;
            // A process that ended meanwhile is not kept: its PID may be taken by the next one.
            if (read->PathKind == ImagePathKind::Gone) {
                processes.push_back(
                    {pid, known_.Share(read->ImageName), 0, {read->PathKind, known_.Share(read->PathText)}});
                if (details) details->emplace_back();
                continue;
            }
            known = &known_.Remember(pid, stat->StartTime, stat->Name, *read);
        }
        processes.push_back({pid, known->ImageName, stat->ResidentPages * pageSizeBytes_, known->Path,
                             stat->StartTime, static_cast<double>(stat->CpuTime) / clockTicksPerSecond_});
        if (details) details->push_back(ReadDetails(procFd, pid, *stat, *known));
    }
    known_.EndPass();
    return processes;
}

ImagePath LinuxPlatform::QueryProcessImagePath(ProcessId pid) {
    const FileDescriptor proc(::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::array<char, PATH_MAX> link;
    const ssize_t length = proc.Get() < 0 ? -1 : ReadExeLink(proc.Get(), pid, link);
    if (length < 0) {
        const int error = errno;
        return {IsGoneError(error) ? ImagePathKind::Gone : ImagePathKind::Failed, MakeText(ErrnoText(error))};
    }
    return {ImagePathKind::Found, MakeText(std::string(link.data(), static_cast<std::size_t>(length)))};
}

std::unique_ptr<ProcessEventSource> LinuxPlatform::ListenToProcessEvents() {
    // Enough for a build's burst of new executables between two takes; the rest are counted.
    constexpr std::size_t QueueLimit = 4096;
    return std::make_unique<LinuxProcessEvents>(*this, QueueLimit);
}

SystemProcesses LinuxPlatform::SystemProcessIds() {
    SystemProcesses ids{0, "[Idle task - kernel scheduler]", KernelThreadDaemonPID,
                        "[Kernel thread daemon - all kernel threads]", false};
    // In a container PID 2 can be an ordinary process, which must not pass for the system.
    const FileDescriptor proc(::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::array<char, 32> comm;
    const ssize_t count =
        proc.Get() < 0 ? -1 : ReadProcEntry(proc.Get(), KernelThreadDaemonPID, "comm", comm);
    if (count <= 0 || std::string_view(comm.data(), static_cast<std::size_t>(count)) != "kthreadd\n")
        ids.SystemPID = std::numeric_limits<ProcessId>::max();
    return ids;
}

Result<std::uint64_t> LinuxPlatform::GetFileSize64(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Result<std::uint64_t>::Failure(ErrnoText(errno));
    return static_cast<std::uint64_t>(info.st_size);
}

std::string LinuxPlatform::ImagePathWarningText() {
    // Root reads every user's executables; what it cannot read no right would open.
    if (::geteuid() == 0) return {};
    return "The executables of other users' processes can be read only with root rights.";
}

Result<ProcessIdentity> LinuxPlatform::IdentifyProcess(ProcessId pid) {
    const FileDescriptor proc(::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::optional<std::uint64_t> started =
        proc.Get() < 0 ? std::nullopt : ReadStartTime(proc.Get(), pid);
    if (!started) return Result<ProcessIdentity>::Failure(ProcessNoLongerRunningText);
    return ProcessIdentity{pid, *started};
}

Status LinuxPlatform::TerminateProcess(const ProcessIdentity& process) {
    if (process.PID == 0 || process.PID > static_cast<ProcessId>(std::numeric_limits<pid_t>::max()))
        return Status::Failure(ErrnoText(ESRCH));
    // The pidfd holds on to the process it was opened for: once its start time matches, the signal
    // goes to that process even if it ends now and its PID is taken by another.
    const FileDescriptor pidfd(
        static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(process.PID), 0)));
    if (pidfd.Get() < 0 && errno != ENOSYS) {
        return Status::Failure(errno == ESRCH ? std::string(ProcessNoLongerRunningText) : ErrnoText(errno));
    }
    const FileDescriptor proc(::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::optional<std::uint64_t> started =
        proc.Get() < 0 ? std::nullopt : ReadStartTime(proc.Get(), process.PID);
    if (started != process.StartTime) return Status::Failure(ProcessNoLongerRunningText);
    const long sent = pidfd.Get() >= 0 ? ::syscall(SYS_pidfd_send_signal, pidfd.Get(), SIGKILL, nullptr, 0)
                                       : ::kill(static_cast<pid_t>(process.PID), SIGKILL);
    if (sent != 0) {
        return Status::Failure(errno == ESRCH ? std::string(ProcessNoLongerRunningText) : ErrnoText(errno));
    }
    return Status::Success();
}

}  // namespace korvane
