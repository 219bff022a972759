#include "detection/EndpointLists.h"

namespace korvane {
namespace {

// Appends value and its "|" unless that text already occurs in list.
void AddOnce(std::string& list, const std::string& value) {
    if (value.empty()) return;
    const std::string item = value + "|";
    if (list.find(item) == std::string::npos) list += item;
}

std::string PortText(std::uint16_t port) { return port == 0 ? std::string() : std::to_string(port); }

std::string AddressText(const std::string& address) {
    return IsAbsentAddress(address) ? std::string() : address;
}

}  // namespace

bool IsAbsentAddress(std::string_view address) {
    return address.empty() || address.starts_with("0.0.") || address == "::";
}

TcpEndpointLists CollectTcpEndpoints(const EndpointTables& tables, ProcessId pid) {
    TcpEndpointLists lists;
    for (const TcpEndpoint& row : tables.Tcp) {
        if (row.OwningPID != pid) continue;
        AddOnce(lists.LocalPorts, PortText(row.LocalPort));
        AddOnce(lists.RemotePorts, PortText(row.RemotePort));
        AddOnce(lists.LocalAddresses, AddressText(row.LocalAddress));
        AddOnce(lists.RemoteAddresses, AddressText(row.RemoteAddress));
    }
    return lists;
}

UdpEndpointLists CollectUdpEndpoints(const EndpointTables& tables, ProcessId pid) {
    UdpEndpointLists lists;
    for (const UdpEndpoint& row : tables.Udp) {
        if (row.OwningPID != pid) continue;
        AddOnce(lists.Ports, PortText(row.LocalPort));
        AddOnce(lists.Addresses, AddressText(row.LocalAddress));
    }
    return lists;
}

}  // namespace korvane
