/*
 * Stateless helpers for the network monitor tab: each turns a label text, a count or a clicked
 * line's fields into what the tab shows or acts on, so its result depends only on its arguments.
 */
#include "detection/NetworkMonitorTabRules.h"

#include <charconv>

#include "common/AsciiCase.h"
#include "detection/ReverseLookup.h"

namespace korvane {

std::optional<ProcessId> ParseMonitoredPid(std::string_view text) {
    const std::string_view digits = TrimBlanks(text);
    ProcessId pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // An empty range already makes from_chars report an error; "12x" stops end short of the
    // range's end, and a PID past the type's range gives result_out_of_range, so both are refused.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return pid;
}

// With maximum 10: 9 steps to 10, then 10 wraps to 0.
int NextMonitorProgress(int value, int maximum) { return value >= maximum ? 0 : value + 1; }

bool MonitorLogNamed(std::string_view shownName, bool pathKnown) {
    return pathKnown && !shownName.empty() && shownName != NoMonitorLogText;
}

std::optional<std::string> AddressToLookUp(bool resolve, std::string_view address, bool shown) {
    const std::string_view trimmed = TrimBlanks(address);
    if (!resolve || trimmed.empty() || !shown) return std::nullopt;
    return std::string(trimmed);
}

std::string HostNameAfterDrop(const std::string& shown) { return shown == TryingHostNameText ? "" : shown; }

// With no name, the "no info" text stands in; the time text and the slow flag both come from
// elapsedMs.
LookupAnswerView LookupAnswerViewOf(const std::optional<std::string>& name, std::int64_t elapsedMs) {
    return {name ? *name : NoHostInfoText, LookupTimeText(elapsedMs), SlowLookup(elapsedMs)};
}

ConnectionParts ConnectionPartsOf(const MonitorLineDetails& line) {
    return {!line.LocalAddress.empty(), !line.LocalPort.empty(), !line.RemoteAddress.empty(),
            !line.RemotePort.empty()};
}

}  // namespace korvane
