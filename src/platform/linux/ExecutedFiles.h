#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"

namespace korvane {

// The program files the kernel announces as opened for execution (fanotify's FAN_OPEN_EXEC), kept
// by the process that started them until its exec is announced. The announcement carries the
// file itself, so its path is known even when the process has ended before anyone could look at
// it. Watching needs the system-administration capability (CAP_SYS_ADMIN) and Linux 5.0.
class ExecutedFiles {
public:
    ExecutedFiles() = default;
    ~ExecutedFiles();
    ExecutedFiles(const ExecutedFiles&) = delete;
    ExecutedFiles& operator=(const ExecutedFiles&) = delete;

    // Starts watching the filesystems of these mount points; false when none could be watched.
    bool Watch(const std::vector<std::string>& mountPoints);
    // The descriptor to wait on; -1 when not watching.
    int Descriptor() const { return fanotify_; }
    // Reads every announcement waiting, without blocking.
    void Drain();
    // The announcements of one read; every descriptor in them is closed.
    void Handle(std::string_view bytes);
    // The program file the process started, once; empty when none was announced.
    std::string Take(ProcessId pid);
    // The process ended: what it opened no longer belongs to a start to come.
    void Forget(ProcessId pid) { started_.erase(pid); }

private:
    void Note(int fd, ProcessId pid);

    int fanotify_ = -1;
    std::unordered_map<ProcessId, std::string> started_;
};

}  // namespace korvane
