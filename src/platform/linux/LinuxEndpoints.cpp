// The endpoint tables of the Linux backend: the kernel's socket tables, tied to processes through
// the socket links among their open files.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/linux/FileDescriptor.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/SocketTables.h"

namespace korvane {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Pairs of socket inode and a process asked for that holds it open, sorted, so a socket shared by
// several of them (a server and the children it forked) belongs to each, in the order of their PIDs.
using SocketOwners = std::vector<std::pair<std::uint64_t, ProcessId>>;

// Adds the inode of every socket pid holds open. A process that ended, or whose files this user
// may not see, adds nothing.
void AddSocketInodes(int procFd, ProcessId pid, SocketOwners& owners) {
    std::array<char, 32> path{};
    char* end = std::to_chars(path.data(), path.data() + 16, pid).ptr;
    std::copy_n("/fd", 4, end);
    const int fdFolder = ::openat(procFd, path.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdFolder < 0) return;
    const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fdFolder));
    if (!dir) {
        ::close(fdFolder);
        return;
    }
    std::array<char, 64> link;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] == '.') continue;
        const ssize_t length = ::readlinkat(fdFolder, entry->d_name, link.data(), link.size());
        if (length <= 0) continue;
        if (const auto inode = ParseSocketLink({link.data(), static_cast<std::size_t>(length)}))
            owners.emplace_back(*inode, pid);
    }
}

// Hands the table at path to lines a run of whole lines at a time, read through buffer, so that a
// table of any size (a busy server's connection table runs to megabytes) takes no more memory than
// the buffer. A line longer than the whole buffer, which the kernel's tables never hold, is cut.
Status ReadTableLines(const std::string& path, std::span<char> buffer,
                      const std::function<void(std::string_view)>& lines) {
    const auto failure = [&path](int error) {
        return Status::Failure(path + ": " + std::system_category().message(error));
    };
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return failure(errno);
    std::size_t held = 0;  // the start of an unfinished line, at the front of buffer
    for (;;) {
        const ssize_t count = ::read(file.Get(), buffer.data() + held, buffer.size() - held);
        if (count < 0) {
            if (errno == EINTR) continue;
            return failure(errno);
        }
        if (count == 0) {
            if (held > 0) lines({buffer.data(), held});
            return Status::Success();
        }
        const std::size_t filled = held + static_cast<std::size_t>(count);
        const std::string_view text(buffer.data(), filled);
        const std::size_t lastEnd = text.rfind('\n');
        std::size_t whole = lastEnd == std::string_view::npos ? 0 : lastEnd + 1;
        if (whole == 0 && filled == buffer.size()) whole = filled;
        if (whole > 0) lines(text.substr(0, whole));
        held = filled - whole;
        std::memmove(buffer.data(), buffer.data() + whole, held);
    }
}

}  // namespace

Result<EndpointTables> LinuxPlatform::ReadEndpoints(std::span<const ProcessId> pids) {
    const std::lock_guard lock(endpointsLock_);
    std::vector<ProcessId> wanted(pids.begin(), pids.end());
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    SocketOwners owners;
    {
        const FileDescriptor proc(::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (proc.Get() >= 0)
            for (const ProcessId pid : wanted) AddSocketInodes(proc.Get(), pid, owners);
    }
    // Most processes asked about hold no socket (a compiler, a shell). Each read of a table walks
    // the kernel's whole connection hash, some milliseconds on a server-sized one, so the tables
    // are read only for a socket to find, or when nobody is asked and only their readability counts.
    if (!wanted.empty() && owners.empty()) return EndpointTables{};
    std::sort(owners.begin(), owners.end());
    const auto ownersOf = [&](std::uint64_t inode) {
        return std::equal_range(owners.begin(), owners.end(), std::pair{inode, ProcessId{0}},
                                [](const auto& a, const auto& b) { return a.first < b.first; });
    };

    // The IPv6 tables are missing where IPv6 is switched off, which leaves the IPv4 endpoints.
    struct Table {
        const char* Name;
        bool Tcp;
        bool Required;
    };
    constexpr std::array<Table, 4> tables{
        {{"tcp", true, true}, {"tcp6", true, false}, {"udp", false, true}, {"udp6", false, false}}};
    EndpointTables endpoints;
    const auto held = [&](std::uint64_t inode) {
        const auto [first, last] = ownersOf(inode);
        return first != last;
    };
    for (const Table& table : tables) {
        const auto addRows = [&](std::string_view lines) {
            // Nobody asked: the tables only had to be readable.
            if (owners.empty()) return;
            for (const SocketRow& row : ParseSocketTable(lines, held)) {
                const auto [first, last] = ownersOf(row.Inode);
                for (auto owner = first; owner != last; ++owner) {
                    if (table.Tcp)
                        endpoints.Tcp.push_back({TcpStateValue(row.KernelState), row.LocalAddress,
                                                 row.LocalPort, row.RemoteAddress, row.RemotePort,
                                                 owner->second});
                    else
                        endpoints.Udp.push_back({row.LocalAddress, row.LocalPort, owner->second});
                }
            }
        };
        const Status read = ReadTableLines((procRoot_ / "net" / table.Name).string(), tableBuffer_, addRows);
        if (!read && table.Required) return Result<EndpointTables>::Failure(read.Error);
    }
    return endpoints;
}

}  // namespace korvane
