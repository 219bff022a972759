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
std::optional<std::uint32_t> ParsePID(std::string_view text);
// The idle and system processes are never scanned or terminated.
bool IsSystemPID(std::uint32_t pid, const SystemProcesses& system);

// The monitor's own executable file name with the platform's suffix, which is never terminated.
std::string OwnExecutableNameOf(Platform& platform);

// What "Kill now" ends with: the messages to show in turn, and whether the window closes.
struct KillOutcome {
    std::vector<std::string> Messages;
    bool CloseWindow = true;
};

// Refuses the monitor itself (ownExecutableName, compared in any letter case) and the system
// processes, else terminates the process; a failure shows the system's text first.
KillOutcome KillNow(std::string_view pidText, std::string_view name, std::string_view ownExecutableName,
                    const SystemProcesses& system, const std::function<Status(std::uint32_t pid)>& terminate);

}  // namespace korvane
