#pragma once

#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace korvane {

// The distinct TCP ports and addresses of one process, each list a run of values each followed
// by "|", in the order the tables gave them.
struct TcpEndpointLists {
    std::string LocalPorts;
    std::string RemotePorts;
    std::string LocalAddresses;
    std::string RemoteAddresses;
    bool Empty() const {
        return LocalPorts.empty() && RemotePorts.empty() && LocalAddresses.empty() && RemoteAddresses.empty();
    }
};

struct UdpEndpointLists {
    std::string Ports;
    std::string Addresses;
    bool Empty() const { return Ports.empty() && Addresses.empty(); }
};

// Whether an address counts as absent: none at all, any IPv4 address whose first two octets are
// 0 (0.0.0.0 in practice), or the IPv6 "any" address.
bool IsAbsentAddress(std::string_view address);

// A port and an address as the lists and the monitor's lines write them: an absent one is an
// empty text.
std::string EndpointPortText(std::uint16_t port);
std::string EndpointAddressText(std::string_view address);

// Adds each value of items (a run of values each followed by "|") to list by the rule above, so
// that the several processes of one executable fill one record's list without repeats.
void AddEndpointItems(std::string& list, std::string_view items);

// The lists of pid from tables that hold its rows (and perhaps other processes' rows). A present
// value is added unless its text with its "|" already occurs anywhere in the list: with 8080| in
// a list, port 80 is not added. The stored lists rely on that plain substring test.
// The list cut to at most maxBytes after its last whole value, so a long list never ends in half a
// port or address (a stored "|49" would read as port 49). A list that fits stays as it is.
std::string_view CutAtWholeEntry(std::string_view list, std::size_t maxBytes);

TcpEndpointLists CollectTcpEndpoints(const EndpointTables& tables, ProcessId pid);
UdpEndpointLists CollectUdpEndpoints(const EndpointTables& tables, ProcessId pid);

}  // namespace korvane
