#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "platform/Platform.h"

namespace korvane {

// The PID of a list cell or label; empty unless the whole trimmed text is a decimal number.
std::optional<ProcessId> ParsePID(std::string_view text);
// The idle and system processes are never scanned or terminated.
bool IsSystemPID(ProcessId pid, const SystemProcesses& system);

// The monitor's own executable file name with the platform's suffix, which is never terminated.
std::string OwnExecutableNameOf(Platform& platform);

// What "Kill now" ends with: the messages to show in turn, and whether the window closes.
struct KillOutcome {
    std::vector<std::string> Messages;
    bool CloseWindow = true;
};

// Refuses the monitor itself (ownExecutableName, compared in any letter case) and the system
// processes, else terminates the process chosen: the identity taken when its row was chosen, so
// that a process that has ended since is not mistaken for another that took over its PID. Without
// an identity of that PID nothing is terminated. A failure shows the system's text first.
KillOutcome KillNow(std::string_view pidText, std::string_view name, std::string_view ownExecutableName,
                    const SystemProcesses& system, const std::optional<ProcessIdentity>& chosen,
                    const std::function<Status(const ProcessIdentity& process)>& terminate);

}  // namespace korvane
