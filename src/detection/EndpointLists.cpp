/*
 * Turns endpoint table rows into "|"-terminated lists of the distinct ports and addresses a
 * process uses. Rows are filtered by owning PID, a zero port or absent address becomes empty text
 * and is skipped, and the rest are appended once each by a plain substring test; AddEndpointItems
 * merges such lists, and CutAtWholeEntry trims one for storage.
 */
#include "detection/EndpointLists.h"

namespace korvane {
namespace {

// Appends value and its "|" unless that text already occurs in list.
void AddOnce(std::string& list, std::string_view value) {
    if (value.empty()) return;
    std::string item(value);
    item += '|';
    if (list.find(item) == std::string::npos) list += item;
}

}  // namespace

std::string EndpointPortText(std::uint16_t port) { return port == 0 ? std::string() : std::to_string(port); }

std::string EndpointAddressText(std::string_view address) {
    return IsAbsentAddress(address) ? std::string() : std::string(address);
}

// A last value with no "|" is still added: "80|443" adds "80|" and "443|". Empty pieces from "||"
// are skipped by AddOnce.
void AddEndpointItems(std::string& list, std::string_view items) {
    while (!items.empty()) {
        const std::size_t end = items.find('|');
        AddOnce(list, items.substr(0, end));
        if (end == std::string_view::npos) break;
        items.remove_prefix(end + 1);
    }
}

bool IsAbsentAddress(std::string_view address) {
    return address.empty() || address.starts_with("0.0.") || address == "::";
}

// With "80|443|8080|" and maxBytes 9, the first 9 bytes "80|443|80" end their last value at index
// 6, giving "80|443|". When no "|" lies within maxBytes the result is empty.
std::string_view CutAtWholeEntry(std::string_view list, std::size_t maxBytes) {
    if (list.size() <= maxBytes) return list;
    const std::size_t lastBar = list.substr(0, maxBytes).rfind('|');
    return lastBar == std::string_view::npos ? std::string_view() : list.substr(0, lastBar + 1);
}

// Rows of other PIDs are skipped, so a PID with no rows gives lists for which Empty() is true.
TcpEndpointLists CollectTcpEndpoints(const EndpointTables& tables, ProcessId pid) {
    TcpEndpointLists lists;
    for (const TcpEndpoint& row : tables.Tcp) {
        if (row.OwningPID != pid) continue;
        AddOnce(lists.LocalPorts, EndpointPortText(row.LocalPort));
        AddOnce(lists.RemotePorts, EndpointPortText(row.RemotePort));
        AddOnce(lists.LocalAddresses, EndpointAddressText(row.LocalAddress));
        AddOnce(lists.RemoteAddresses, EndpointAddressText(row.RemoteAddress));
    }
    return lists;
}

UdpEndpointLists CollectUdpEndpoints(const EndpointTables& tables, ProcessId pid) {
    UdpEndpointLists lists;
    for (const UdpEndpoint& row : tables.Udp) {
        if (row.OwningPID != pid) continue;
        AddOnce(lists.Ports, EndpointPortText(row.LocalPort));
        AddOnce(lists.Addresses, EndpointAddressText(row.LocalAddress));
    }
    return lists;
}

}  // namespace korvane
