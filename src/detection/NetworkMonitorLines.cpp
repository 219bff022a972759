/*
 * Turns endpoint rows into the monitor's fixed-width log lines and reads such lines back into
 * their fields. A table indexed by state value minus one gives each TCP state its name and
 * description. TcpMonitorLine and UdpMonitorLine share the padded local half, and TCP adds the
 * remote half. ParseMonitorLine finds each field by its caption and the state value between
 * brackets, so it depends on the captions and the "[n] NAME" form the builders write.
 */
#include "detection/NetworkMonitorLines.h"

#include <array>
#include <charconv>

#include "common/AsciiCase.h"
#include "detection/EndpointLists.h"

namespace korvane {

namespace {

struct TcpState {
    const char* Name;
    const char* Description;
};

// Entry i holds state value i+1, so the order must follow the table values: ESTAB, value 5, is
// TcpStates[4].
constexpr std::array<TcpState, 12> TcpStates{{
    {"TCP_STATE_CLOSED",
     "The TCP connection is in the CLOSED state that represents no connection state at all."},
    {"TCP_STATE_LISTEN",
     "The TCP connection is in the LISTEN state waiting for a connection request from any remote TCP and "
     "port."},
    {"TCP_STATE_SYN_SENT",
     "The TCP connection is in the SYN-SENT state waiting for a matching connection request after having "
     "sent a "
     "connection request (SYN packet)."},
    {"TCP_STATE_SYN_RCVD",
     "The TCP connection is in the SYN-RECEIVED state waiting for a confirming connection request "
     "acknowledgment "
     "after having both received and sent a connection request (SYN packet)."},
    {"TCP_STATE_ESTAB",
     "The TCP connection is in the ESTABLISHED state that represents an open connection, data received can "
     "be "
     "delivered to the user. This is the normal state for the data transfer phase of the TCP connection."},
    {"TCP_STATE_FIN_WAIT1",
     "The TCP connection is FIN-WAIT-1 state waiting for a connection termination request from the remote "
     "TCP, or "
     "an acknowledgment of the connection termination request previously sent."},
    {"TCP_STATE_FIN_WAIT2",
     "The TCP connection is FIN-WAIT-2 state waiting for a connection termination request from the remote "
     "TCP."},
    {"TCP_STATE_CLOSE_WAIT",
     "The TCP connection is in the CLOSE-WAIT state waiting for a connection termination request from the "
     "local "
     "user."},
    {"TCP_STATE_CLOSING",
     "The TCP connection is in the CLOSING state waiting for a connection termination request acknowledgment "
     "from "
     "the remote TCP."},
    {"TCP_STATE_LAST_ACK",
     "The TCP connection is in the LAST-ACK state waiting for an acknowledgment of the connection "
     "termination "
     "request previously sent to the remote TCP (which includes an acknowledgment of its connection "
     "termination "
     "request)."},
    {"TCP_STATE_TIME_WAIT",
     "The TCP connection is in the TIME-WAIT state waiting for enough time to pass to be sure the remote TCP "
     "received the acknowledgment of its connection termination request."},
    {"TCP_STATE_DELETE_TCB",
     "The TCP connection is in the delete TCB state that represents the deletion of the Transmission Control "
     "Block "
     "(TCB), a data structure used to maintain information on each TCP entry."},
}};

const TcpState* KnownState(std::uint32_t state) {
    // 0 and anything above 12 give nullptr; the unsigned value cannot be negative.
    return state >= 1 && state <= TcpStates.size() ? &TcpStates[state - 1] : nullptr;
}

constexpr std::string_view TcpStateCaption = "TCP State: ";
constexpr std::string_view UdpStateCaption = "UDP State: ";
constexpr std::string_view LocalAddressCaption = "Local IP: ";
constexpr std::string_view LocalPortCaption = "Local Port: ";
constexpr std::string_view RemoteAddressCaption = "Remote IP: ";
constexpr std::string_view RemotePortCaption = "Remote Port: ";
constexpr const char* UdpDescription = "Connectionless User Datagram Protocol (UDP) listener";

std::string Padded(std::string text, std::size_t width) {
    // A text already at or past its width is returned unchanged, never cut.
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// The local half, shared by both line kinds.
std::string LocalPart(const std::string& stateText, const std::string& address, std::uint16_t port) {
    // Widths 36, 30 and 22 keep the captions in columns. "TCP State: [5] TCP_STATE_ESTAB" is 30
    // bytes, so six spaces follow it before " | ".
    return Padded(std::string(stateText), 36) + " | " +
           Padded(std::string(LocalAddressCaption) + EndpointAddressText(address), 30) + " " +
           Padded(std::string(LocalPortCaption) + EndpointPortText(port), 22);
}

// The text after caption up to the next space, empty when the caption is missing.
std::string ValueAfter(std::string_view line, std::string_view caption) {
    // Only the first match counts. An empty field reads back empty, because its padding starts
    // right after the caption.
    const auto at = line.find(caption);
    if (at == std::string_view::npos) return {};
    const std::string_view rest = line.substr(at + caption.size());
    // When no space follows, find gives npos and substr keeps the rest of the line.
    return std::string(rest.substr(0, rest.find(' ')));
}

std::uint32_t StateValueOf(std::string_view line) {
    const auto open = line.find('[');
    const auto close = line.find(']');
    // A line without both brackets, in order, gives 0, which KnownState treats as unknown.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return 0;
    // Trimming lets "[ 13]" from an unknown state read back as 13.
    const std::string_view digits = TrimBlanks(line.substr(open + 1, close - open - 1));
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars must use every character, so "5x" or a number too large for 32 bits gives 0.
    return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

}  // namespace

std::string TcpStateName(std::uint32_t state) {
    const TcpState* known = KnownState(state);
    return known ? known->Name : "unknown";
}

std::string TcpStateDescription(std::uint32_t state) {
    const TcpState* known = KnownState(state);
    return known ? known->Description : "No description";
}

std::string TcpStateText(std::uint32_t state) {
    const std::string value = std::to_string(state);
    // The name follows "] " in both forms, which ParseMonitorLine relies on to read the state name
    // back.
    return KnownState(state) ? "[" + value + "] " + TcpStateName(state) : "[ " + value + "] unknown";
}

std::string TcpMonitorLine(const TcpEndpoint& endpoint) {
    return LocalPart(std::string(TcpStateCaption) + TcpStateText(endpoint.State), endpoint.LocalAddress,
                     endpoint.LocalPort) +
           " | " +
           Padded(std::string(RemoteAddressCaption) + EndpointAddressText(endpoint.RemoteAddress), 30) + " " +
           Padded(std::string(RemotePortCaption) + EndpointPortText(endpoint.RemotePort), 22);
}

std::string UdpMonitorLine(const UdpEndpoint& endpoint) {
    // UDP rows carry no remote side or state value, so the line ends after the local port field.
    return LocalPart(std::string(UdpStateCaption) + "LISTENING", endpoint.LocalAddress, endpoint.LocalPort);
}

MonitorLineDetails ParseMonitorLine(std::string_view line) {
    MonitorLineDetails details;
    // The kind is chosen by a substring search over the whole line, and TCP is tested first.
    const bool tcp = line.find("TCP State") != std::string_view::npos;
    if (!tcp && line.find("UDP State") == std::string_view::npos) return details;
    details.LocalAddress = ValueAfter(line, LocalAddressCaption);
    details.LocalPort = ValueAfter(line, LocalPortCaption);
    if (!tcp) {
        details.Kind = MonitorLineKind::Udp;
        details.Description = UdpDescription;
        details.State = "LISTENER";
        return details;
    }
    details.Kind = MonitorLineKind::Tcp;
    // An unreadable or unknown value gives "No description" through TcpStateDescription.
    details.Description = TcpStateDescription(StateValueOf(line));
    const auto close = line.find(']');
    // The name starts two bytes after "]", past the space: "[5] TCP_STATE_ESTAB  | ..." gives
    // "TCP_STATE_ESTAB". The size check keeps substr within the line.
    if (close != std::string_view::npos && close + 2 <= line.size()) {
        const std::string_view name = line.substr(close + 2);
        details.State = std::string(name.substr(0, name.find(' ')));
    }
    details.RemoteAddress = ValueAfter(line, RemoteAddressCaption);
    details.RemotePort = ValueAfter(line, RemotePortCaption);
    return details;
}

}  // namespace korvane
