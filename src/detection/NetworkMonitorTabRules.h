#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "detection/NetworkMonitorLines.h"
#include "platform/Platform.h"

namespace korvane {

// The texts of the network monitor tab.
inline constexpr const char* TryingHostNameText = "Trying to get host name ...";
inline constexpr const char* CalculatingLookupText = "Calculating ...";
inline constexpr const char* NoLookupTimeText = "00:00:000";
inline constexpr const char* NoHostInfoText = "no info";
inline constexpr const char* MonitorPleaseWaitText = "PLEASE WAIT...";
inline constexpr const char* NoMonitorLogText = "-";
inline constexpr const char* MonitorLogSaveErrorText = "File Save Error!";
inline constexpr const char* AutoStoppedText = "TCP/UDP Monitoring auto stopped!";
inline constexpr const char* AutoStoppedMessage =
    "TCP/UDP Monitoring auto stopped, because process is no longer running! Please select another process "
    "from "
    "the list!";
// Said when the window closes while the monitor watches a process.
inline constexpr const char* MonitorStillRunningText =
    "TCP/UDP monitoring for selected process is still running in the background. You can check the "
    "activity "
    "anytime by opening this Window! If the process will Exit Monitoring will be automatically "
    "stopped.";

// The PID the chooser put in its label: decimal digits only, blanks around them allowed. Anything
// else (empty, a sign, a number too big for a PID) chooses nothing.
std::optional<ProcessId> ParseMonitoredPid(std::string_view text);

// The progress bar's next step at each tick: one up, back to 0 once it is full.
int NextMonitorProgress(int value, int maximum);

// The line selected after a set was written: its last line, the one before the separator.
inline int LastLineOfWrittenSet(int lineCount) { return lineCount - 2; }

// Whether "Open log" has a file to open: a start has named one.
bool MonitorLogNamed(std::string_view shownName, bool pathKnown);

// The address a host-name question goes out for: the address without its blanks, when resolving
// is on, there is an address and the line shows it.
std::optional<std::string> AddressToLookUp(bool resolve, std::string_view address, bool shown);

// The host-name label once its question is dropped: a "trying" text goes, a name shown stays.
std::string HostNameAfterDrop(const std::string& shown);

// What an answered question shows: the name ("no info" when none came), the time it took and
// whether it was slow enough for the warning.
struct LookupAnswerView {
    std::string HostName;
    std::string Time;
    bool Slow = false;
};
LookupAnswerView LookupAnswerViewOf(const std::optional<std::string>& name, std::int64_t elapsedMs);

// Which parts of the connection picture a clicked line shows: the local computer (its shape,
// address, the console and the state) when it has a local address, the remote one when it has a
// remote address, and each port when it has one.
struct ConnectionParts {
    bool Local = false;
    bool LocalPort = false;
    bool Remote = false;
    bool RemotePort = false;
};
ConnectionParts ConnectionPartsOf(const MonitorLineDetails& line);

}  // namespace korvane
