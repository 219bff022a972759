// The process table of the Linux backend: enumeration, image paths, termination and file sizes.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <limits>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/ProcParsers.h"
#include "platform/linux/FileDescriptor.h"
#include "platform/linux/LinuxPlatform.h"

namespace korvane {
namespace {

// kthreadd: the parent of every kernel thread, listed once for all of them.
constexpr std::uint32_t KernelThreadDaemonPID = 2;

std::string ErrnoText(int error) { return std::system_category().message(error); }

// "PID/name" relative to the /proc directory handle, built without allocating.
class ProcEntryPath {
public:
    ProcEntryPath(std::uint32_t pid, std::string_view name) {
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
ssize_t ReadProcEntry(int procFd, std::uint32_t pid, std::string_view name, std::span<char> buffer) {
    const FileDescriptor file(::openat(procFd, ProcEntryPath(pid, name).CStr(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return -1;
    return ::read(file.Get(), buffer.data(), buffer.size());
}

// The target of PID/exe; -1 with errno set when it cannot be read.
ssize_t ReadExeLink(int procFd, std::uint32_t pid, std::span<char> buffer) {
    return ::readlinkat(procFd, ProcEntryPath(pid, "exe").CStr(), buffer.data(), buffer.size());
}

bool IsGoneError(int error) { return error == ENOENT || error == ESRCH; }

std::string_view FileNameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A name for a process whose executable link cannot be read: the first word of its command
// line without its folder, else its comm.
std::string FallbackName(int procFd, std::uint32_t pid) {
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

std::vector<std::uint32_t> ListPids(DIR* dir) {
    std::vector<std::uint32_t> pids;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        std::uint32_t pid = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error == std::errc() && end == name.data() + name.size()) pids.push_back(pid);
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::vector<ProcessSample> LinuxPlatform::EnumerateProcesses() {
    std::vector<ProcessSample> processes;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(procRoot_.c_str()));
    if (!dir) return processes;
    const int procFd = ::dirfd(dir.get());
    const std::vector<std::uint32_t> pids = ListPids(dir.get());
    processes.reserve(pids.size() + 1);
    processes.push_back({0, "swapper", 0, {}});

    std::array<char, PATH_MAX> link;
    std::array<char, 128> statm;
    for (const std::uint32_t pid : pids) {
        const ssize_t linkLength = ReadExeLink(procFd, pid, link);
        const int linkError = linkLength < 0 ? errno : 0;

        const ssize_t statmLength = ReadProcEntry(procFd, pid, "statm", statm);
        if (statmLength < 0 && IsGoneError(errno)) continue;  // ended before anything was read
        const auto pages =
            statmLength > 0 ? ParseStatm({statm.data(), static_cast<std::size_t>(statmLength)}) : std::nullopt;

        ProcessSample process;
        process.PID = pid;
        process.WorkingSetBytes = pages ? pages->Resident * pageSizeBytes_ : 0;
        if (linkLength >= 0) {
            process.Path.Text.assign(link.data(), static_cast<std::size_t>(linkLength));
            std::string_view name = FileNameOf(process.Path.Text);
            // An executable replaced on disk still runs; its link says so, its name should not.
            if (name.ends_with(" (deleted)")) name.remove_suffix(10);
            process.ImageName = name;
        } else {
            // Kernel threads and zombies have neither an executable nor memory.
            const bool kernelThread = pages && pages->Size == 0;
            if (kernelThread && pid != KernelThreadDaemonPID) continue;
            process.ImageName = FallbackName(procFd, pid);
            if (process.ImageName.empty()) continue;
            process.Path.Kind = IsGoneError(linkError) ? ImagePathKind::Gone : ImagePathKind::Failed;
            process.Path.Text = ErrnoText(linkError);
        }
        processes.push_back(std::move(process));
    }
    return processes;
}

ImagePath LinuxPlatform::QueryProcessImagePath(std::uint32_t pid) {
    const FileDescriptor proc(::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::array<char, PATH_MAX> link;
    const ssize_t length = proc.Get() < 0 ? -1 : ReadExeLink(proc.Get(), pid, link);
    if (length < 0) {
        const int error = errno;
        return {IsGoneError(error) ? ImagePathKind::Gone : ImagePathKind::Failed, ErrnoText(error)};
    }
    return {ImagePathKind::Found, std::string(link.data(), static_cast<std::size_t>(length))};
}

SystemProcesses LinuxPlatform::SystemProcessIds() {
    SystemProcesses ids{0, "[Idle task - kernel scheduler]", KernelThreadDaemonPID,
                        "[Kernel thread daemon - all kernel threads]"};
    // In a container PID 2 can be an ordinary process, which must not pass for the system.
    const FileDescriptor proc(::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::array<char, 32> comm;
    const ssize_t count = proc.Get() < 0 ? -1 : ReadProcEntry(proc.Get(), KernelThreadDaemonPID, "comm", comm);
    if (count <= 0 || std::string_view(comm.data(), static_cast<std::size_t>(count)) != "kthreadd\n")
        ids.SystemPID = std::numeric_limits<std::uint32_t>::max();
    return ids;
}

Result<std::uint64_t> LinuxPlatform::GetFileSize64(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Result<std::uint64_t>::Failure(ErrnoText(errno));
    return static_cast<std::uint64_t>(info.st_size);
}

Status LinuxPlatform::TerminateProcess(std::uint32_t pid) {
    if (pid == 0 || pid > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max()))
        return Status::Failure(ErrnoText(ESRCH));
    if (::kill(static_cast<pid_t>(pid), SIGKILL) != 0) return Status::Failure(ErrnoText(errno));
    return Status::Success();
}

}  // namespace korvane
