/*
 * Decides what the Kill now button does from the PID text, the process name and the identity taken
 * when the row was chosen; the termination itself goes through the terminate callback.
 */
#include "views/KillRules.h"

#include <charconv>

#include "common/AsciiCase.h"
#include "common/Utf8Path.h"

namespace korvane {

std::optional<ProcessId> ParsePID(std::string_view text) {
    text = TrimBlanks(text);
    ProcessId pid = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    // e.g. " 42 " gives 42, while "42a", "" or a number too large for ProcessId gives none.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return pid;
}

bool IsSystemPID(ProcessId pid, const SystemProcesses& system) {
    return pid == system.IdlePID || pid == system.SystemPID;
}

std::string OwnExecutableNameOf(Platform& platform) {
    return Utf8FromPath(platform.ExecutablePath().filename()) + platform.ExecutableSuffix();
}

KillOutcome KillNow(std::string_view pidText, std::string_view name, std::string_view ownExecutableName,
                    const SystemProcesses& system, const std::optional<ProcessIdentity>& chosen,
                    const std::function<Status(const ProcessIdentity& process)>& terminate) {
    if (!ownExecutableName.empty() && AsciiLower(name) == AsciiLower(ownExecutableName))
        return {{"Sorry but you cannot kill this Great process :)"}, false};
    const std::optional<ProcessId> pid = ParsePID(pidText);
    if (pid && IsSystemPID(*pid, system)) return {{"Cannot kill this system process!"}, true};

    KillOutcome outcome;
    // e.g. an identity of PID 100 while the text reads 104, or no identity at all, adds the
    // no-longer-running text before the final refusal.
    if (pid && (!chosen || chosen->PID != *pid)) {
        outcome.Messages.push_back(ProcessNoLongerRunningText);
    } else if (pid && terminate) {
        const Status killed = terminate(*chosen);
        if (killed) return {{"The selected process is successfully killed!"}, true};
        outcome.Messages.push_back(killed.Error);
    }
    // Reached for an unparsed PID, a missing terminate callback or a failed termination;
    // CloseWindow stays true.
    outcome.Messages.push_back("Cannot kill the selected process!");
    return outcome;
}

}  // namespace korvane
