#include "platform/linux/ExecutedFiles.h"

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/linux/FanotifyEvents.h"
#include "platform/linux/FileDescriptor.h"

namespace korvane {
namespace {

// Starts kept at once; more means their execs were never announced (a failed exec, a lost
// message), and what is kept is let go.
constexpr std::size_t StartedLimit = 4096;
// Each event of a read comes with an open descriptor: a small read keeps far below the
// process's limit of open files.
constexpr std::size_t ReadBytes = 4096;

}  // namespace

ExecutedFiles::~ExecutedFiles() {
    if (fanotify_ >= 0) ::close(fanotify_);
}

bool ExecutedFiles::Watch(const std::vector<std::string>& mountPoints) {
    fanotify_ =
        ::fanotify_init(FAN_CLASS_NOTIF | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_LARGEFILE | O_CLOEXEC);
    if (fanotify_ < 0) return false;
    bool watching = false;
    // A filesystem that cannot be marked (one of the kernel's own, say) holds no programs to miss.
    for (const std::string& point : mountPoints)
        if (::fanotify_mark(fanotify_, FAN_MARK_ADD | FAN_MARK_FILESYSTEM, FAN_OPEN_EXEC, AT_FDCWD,
                            point.c_str()) == 0)
            watching = true;
    if (watching) return true;
    ::close(std::exchange(fanotify_, -1));
    return false;
}

void ExecutedFiles::Drain() {
    if (fanotify_ < 0) return;
    alignas(fanotify_event_metadata) std::array<char, ReadBytes> buffer;
    for (;;) {
        const ssize_t got = ::read(fanotify_, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        Handle(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
}

void ExecutedFiles::Handle(std::string_view bytes) {
    // The kernel writes whole events only, so damage leaves no descriptor unseen.
    for (const FanotifyEvent& event : ParseFanotifyEvents(bytes).Events) {
        const FileDescriptor file(event.Fd);
        if (event.Fd >= 0 && (event.Mask & FAN_OPEN_EXEC) != 0 && event.PID > 0)
            Note(event.Fd, static_cast<ProcessId>(event.PID));
    }
}

void ExecutedFiles::Note(int fd, ProcessId pid) {
    // One exec opens several files: a script, then its interpreter, then the interpreter's loader.
    // The process runs the first that is no script, as /proc/<pid>/exe would tell.
    if (started_.contains(pid)) return;
    std::array<char, 2> start{};
    if (::pread(fd, start.data(), start.size(), 0) == 2 && start[0] == '#' && start[1] == '!') return;
    std::array<char, PATH_MAX> path;
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return;
    if (started_.size() >= StartedLimit) started_.clear();
    started_.emplace(pid, std::string(path.data(), static_cast<std::size_t>(length)));
}

std::string ExecutedFiles::Take(ProcessId pid) {
    const auto found = started_.find(pid);
    if (found == started_.end()) return {};
    std::string path = std::move(found->second);
    started_.erase(found);
    return path;
}

}  // namespace korvane
