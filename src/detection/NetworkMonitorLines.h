#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace korvane {

// The TCP states by the values of the endpoint tables: 1 closed ... 12 delete TCB.
// Any other value is "unknown" with "No description".
std::string TcpStateName(std::uint32_t state);
std::string TcpStateDescription(std::uint32_t state);
// "[5] TCP_STATE_ESTAB" for the known values, "[ 13] unknown" for every other one.
std::string TcpStateText(std::uint32_t state);

// The monitor's fixed-width lines. Each field is padded with spaces to its width; a longer text
// (an IPv6 address) stays whole and pushes the rest of the line on. An absent address or port is
// an empty text.
std::string TcpMonitorLine(const TcpEndpoint& endpoint);
std::string UdpMonitorLine(const UdpEndpoint& endpoint);

// What a clicked monitor line shows.
enum class MonitorLineKind { Tcp, Udp, Other };
struct MonitorLineDetails {
    MonitorLineKind Kind = MonitorLineKind::Other;
    std::string Description;  // of the state
    std::string State;        // the state's name, "LISTENER" for UDP
    std::string LocalAddress;
    std::string LocalPort;
    std::string RemoteAddress;
    std::string RemotePort;
};
// A line of the activity log read back into its parts; the one-space separator (or any line that
// is neither TCP nor UDP) gives Other with everything empty. Each value runs from its caption to
// the next space, so an IPv6 address longer than its field comes back whole.
MonitorLineDetails ParseMonitorLine(std::string_view line);

}  // namespace korvane
