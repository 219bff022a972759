#pragma once

#include <string>

#include "common/Result.h"
#include "platform/Platform.h"

namespace korvane {

// What the desktop and the system do for a window: opening files, folders and pages, a file's
// properties, and the termination of processes.
class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Opens a file, folder or web address with the desktop; false when it could not.
    virtual bool ShellOpen(const std::string& target) = 0;
    // Korvane's properties window of a file; false when the file cannot be examined.
    virtual bool ShowFileProperties(const std::string& path) = 0;

    // The processes: termination, the system's own processes and the monitor's own executable,
    // which are never terminated.
    // The process is identified when its row is chosen and terminated only while it is still that
    // process, so a PID taken over by another process in between is left alone.
    virtual Result<ProcessIdentity> IdentifyProcess(ProcessId pid) = 0;
    virtual Status TerminateProcess(const ProcessIdentity& process) = 0;
    virtual const SystemProcesses& SystemProcessIds() const = 0;
    virtual const std::string& OwnExecutableName() const = 0;
};

}  // namespace korvane
