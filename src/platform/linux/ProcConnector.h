#pragma once

#include <linux/filter.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace korvane {

// What one message of the kernel's process connector told.
enum class ProcConnectorKind {
    Exec,   // a process started another program
    Exit,   // a process ended
    Ack,    // the answer to the request to listen; Error 0 when it was granted
    Other,  // a message of the connector that is none of these (forks, user changes ...)
};

struct ProcConnectorEvent {
    ProcConnectorKind Kind = ProcConnectorKind::Other;
    ProcessId PID = 0;  // the process (thread group) the event is about
    std::uint32_t Error = 0;
    bool operator==(const ProcConnectorEvent&) const = default;
};

struct ProcConnectorMessages {
    std::vector<ProcConnectorEvent> Events;
    // The datagram ended inside a message, or a message's lengths did not fit: the rest was left.
    bool Damaged = false;
};

// The events of one datagram read from the connector's socket: netlink messages, each holding a
// connector message whose payload is the kernel's process event. Messages of another connector,
// and netlink messages of no interest, are left out.
ProcConnectorMessages ParseProcConnectorDatagram(std::string_view bytes);

// The datagram that asks the kernel to send (listen true) or stop sending the process events.
std::string ProcConnectorListenRequest(bool listen, std::uint32_t ownPort);

// The socket filter that lets through only what the listener uses: program starts, and the ends of
// whole processes. Forks, the ends of single threads and the rest would each wake the listener for
// nothing, and on a busy machine they are most of the connector's messages. It looks at the first
// message of a datagram, the only one the connector ever sends in it.
std::vector<sock_filter> ProcConnectorEventFilter();

}  // namespace korvane
