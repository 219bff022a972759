// windows.h comes before the headers that build on it (sockets first, where used).
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
// clang-format on

#include <algorithm>
#include <vector>

#include "platform/windows/WideText.h"
#include "platform/windows/WindowsPlatform.h"

namespace korvane {

namespace {

// The IP Helper keeps ports in network byte order in the low 16 bits of a DWORD.
std::uint16_t PortOf(DWORD port) { return ntohs(static_cast<u_short>(port)); }

// The buffer fits the longest text of either family; when inet_ntop fails, the row is still
// listed, with an empty address.
std::string AddressText(int family, const void* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (::inet_ntop(family, const_cast<void*>(address), text, sizeof text) == nullptr) return {};
    return text;
}

// Reads one owner-PID table, growing the buffer while the table grows between the calls.
template <class Read>
DWORD ReadTable(std::vector<unsigned char>& buffer, Read read) {
    // Starts from the size the shared buffer already has, so later tables often fit at once; the
    // 1024-byte floor keeps the first call from passing an empty buffer. After a too-small read,
    // bytes holds the size the table asked for, and the next pass resizes to it; after eight
    // passes the last error is returned as it is.
    DWORD bytes = static_cast<DWORD>(buffer.size());
    DWORD error = ERROR_INSUFFICIENT_BUFFER;
    for (int attempt = 0; attempt < 8 && error == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
        buffer.resize(std::max<std::size_t>(bytes, 1024));
        bytes = static_cast<DWORD>(buffer.size());
        error = read(buffer.data(), &bytes);
    }
    return error;
}

}  // namespace

Result<EndpointTables> WindowsPlatform::ReadEndpoints(std::span<const ProcessId> pids) {
    // Each row is looked up by a linear search of the span; an empty span matches no row, so the
    // tables come back empty.
    const auto wanted = [&](DWORD pid) { return std::find(pids.begin(), pids.end(), pid) != pids.end(); };
    EndpointTables tables;
    std::vector<unsigned char> buffer;
    // The message names the table that failed, then the system's text for the error code.
    const auto fail = [](const char* table, DWORD error) {
        return Result<EndpointTables>::Failure(std::string(table) + ": " + windows::ErrorText(error));
    };

    // IPv4 first, then IPv6, each reading TCP and then UDP into the same buffer; each table's rows
    // are copied out before the next read overwrites it.
    for (const ULONG family : {AF_INET, AF_INET6}) {
        const DWORD tcpError = ReadTable(buffer, [&](void* data, DWORD* bytes) {
            // FALSE asks for no sorting; TCP_TABLE_OWNER_PID_ALL takes listening and connected
            // rows alike, each with its owning process.
            return ::GetExtendedTcpTable(data, bytes, FALSE, family, TCP_TABLE_OWNER_PID_ALL, 0);
        });
        // Any failed read ends the whole call, and rows already gathered are dropped with it.
        if (tcpError != NO_ERROR)
            return fail(family == AF_INET ? "the TCP table" : "the TCP6 table", tcpError);
        if (family == AF_INET) {
            // The buffer starts with the row count, followed by that many rows.
            const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
            for (DWORD i = 0; i < table->dwNumEntries; ++i) {
                const MIB_TCPROW_OWNER_PID& row = table->table[i];
                if (!wanted(row.dwOwningPid)) continue;
                // The state is copied as the raw MIB number; ports come out in host order through
                // PortOf.
                tables.Tcp.push_back({.State = row.dwState,
                                      .LocalAddress = AddressText(AF_INET, &row.dwLocalAddr),
                                      .LocalPort = PortOf(row.dwLocalPort),
                                      .RemoteAddress = AddressText(AF_INET, &row.dwRemoteAddr),
                                      .RemotePort = PortOf(row.dwRemotePort),
                                      .OwningPID = row.dwOwningPid});
            }
        } else {
            const auto* table = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(buffer.data());
            for (DWORD i = 0; i < table->dwNumEntries; ++i) {
                const MIB_TCP6ROW_OWNER_PID& row = table->table[i];
                if (!wanted(row.dwOwningPid)) continue;
                // IPv6 addresses are byte arrays and are passed as they stand, where an IPv4
                // address is a DWORD whose address is passed.
                tables.Tcp.push_back({.State = row.dwState,
                                      .LocalAddress = AddressText(AF_INET6, row.ucLocalAddr),
                                      .LocalPort = PortOf(row.dwLocalPort),
                                      .RemoteAddress = AddressText(AF_INET6, row.ucRemoteAddr),
                                      .RemotePort = PortOf(row.dwRemotePort),
                                      .OwningPID = row.dwOwningPid});
            }
        }

        // UDP rows carry no state and no remote end, so only the local side and the owner are
        // kept.
        const DWORD udpError = ReadTable(buffer, [&](void* data, DWORD* bytes) {
            return ::GetExtendedUdpTable(data, bytes, FALSE, family, UDP_TABLE_OWNER_PID, 0);
        });
        if (udpError != NO_ERROR)
            return fail(family == AF_INET ? "the UDP table" : "the UDP6 table", udpError);
        if (family == AF_INET) {
            const auto* table = reinterpret_cast<const MIB_UDPTABLE_OWNER_PID*>(buffer.data());
            for (DWORD i = 0; i < table->dwNumEntries; ++i) {
                const MIB_UDPROW_OWNER_PID& row = table->table[i];
                if (!wanted(row.dwOwningPid)) continue;
                tables.Udp.push_back({.LocalAddress = AddressText(AF_INET, &row.dwLocalAddr),
                                      .LocalPort = PortOf(row.dwLocalPort),
                                      .OwningPID = row.dwOwningPid});
            }
        } else {
            const auto* table = reinterpret_cast<const MIB_UDP6TABLE_OWNER_PID*>(buffer.data());
            for (DWORD i = 0; i < table->dwNumEntries; ++i) {
                const MIB_UDP6ROW_OWNER_PID& row = table->table[i];
                if (!wanted(row.dwOwningPid)) continue;
                tables.Udp.push_back({.LocalAddress = AddressText(AF_INET6, row.ucLocalAddr),
                                      .LocalPort = PortOf(row.dwLocalPort),
                                      .OwningPID = row.dwOwningPid});
            }
        }
    }
    // Each list holds IPv4 rows before IPv6 rows, each in the order the system gave them.
    return tables;
}

}  // namespace korvane
