#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Readers of the kernel's socket tables (/proc/net/tcp, tcp6, udp, udp6) and of the socket links
// behind /proc/PID/fd. Like the other /proc parsers they take the text itself and never throw.

// One row of a socket table: the kernel's state, both ends and the socket's inode, which ties the
// row to the processes that hold it open. Addresses are texts: dotted IPv4, an IPv4-mapped IPv6
// address as its IPv4 form, any other IPv6 address in its standard short form.
struct SocketRow {
    std::uint32_t KernelState = 0;
    std::string LocalAddress;
    std::uint16_t LocalPort = 0;
    std::string RemoteAddress;
    std::uint16_t RemotePort = 0;
    std::uint64_t Inode = 0;
};

// The rows of one table, IPv4 or IPv6 alike, in the table's order; the heading and any line that
// does not parse are skipped. With wanted given, only the rows whose inode it accepts.
std::vector<SocketRow> ParseSocketTable(std::string_view text,
                                        const std::function<bool(std::uint64_t)>& wanted = {});

// "ADDRESS:PORT" as a table writes it, the address in hex as the kernel holds it in memory.
struct SocketAddress {
    std::string Address;
    std::uint16_t Port = 0;
};
std::optional<SocketAddress> ParseSocketAddress(std::string_view text);

// The state values the monitor shows, from the kernel's TCP states; 0 for a state it has none for.
std::uint32_t TcpStateValue(std::uint32_t kernelState);

// The inode of an fd link "socket:[12345]"; empty for any other link.
std::optional<std::uint64_t> ParseSocketLink(std::string_view target);

}  // namespace korvane
