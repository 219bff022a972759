#include "platform/linux/SocketTables.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <array>
#include <charconv>
#include <cstring>

#include "platform/linux/ProcParsers.h"

namespace korvane {
namespace {

template <class T>
std::optional<T> WholeNumber(std::string_view text, int base) {
    T value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The kernel writes each 32-bit word of an address as a number in the machine's own byte order,
// so the bytes are put back into memory the same way.
bool AddressBytes(std::string_view hex, unsigned char* bytes) {
    for (std::size_t word = 0; word * 8 < hex.size(); ++word) {
        const auto value = WholeNumber<std::uint32_t>(hex.substr(word * 8, 8), 16);
        if (!value) return false;
        std::memcpy(bytes + word * 4, &*value, 4);
    }
    return true;
}

std::optional<std::string> AddressText(std::string_view hex) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (hex.size() == 8) {
        in_addr address{};
        if (!AddressBytes(hex, reinterpret_cast<unsigned char*>(&address))) return std::nullopt;
        if (!::inet_ntop(AF_INET, &address, text.data(), text.size())) return std::nullopt;
        return std::string(text.data());
    }
    if (hex.size() != 32) return std::nullopt;
    in6_addr address{};
    if (!AddressBytes(hex, address.s6_addr)) return std::nullopt;
    if (IN6_IS_ADDR_V4MAPPED(&address)) {
        in_addr v4{};
        std::memcpy(&v4, address.s6_addr + 12, 4);
        if (!::inet_ntop(AF_INET, &v4, text.data(), text.size())) return std::nullopt;
    } else if (!::inet_ntop(AF_INET6, &address, text.data(), text.size())) {
        return std::nullopt;
    }
    return std::string(text.data());
}

}  // namespace

std::optional<SocketAddress> ParseSocketAddress(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto address = AddressText(text.substr(0, colon));
    const auto port = WholeNumber<std::uint16_t>(text.substr(colon + 1), 16);
    if (!address || !port || text.size() - colon - 1 != 4) return std::nullopt;
    return SocketAddress{std::move(*address), *port};
}

std::vector<SocketRow> ParseSocketTable(std::string_view text,
                                        const std::function<bool(std::uint64_t)>& wanted) {
    std::vector<SocketRow> rows;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view rest = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
        std::array<std::string_view, 10> fields;
        for (std::string_view& field : fields) field = NextToken(rest);
        if (!fields[0].ends_with(':')) continue;  // the heading
        // The inode first: a row nobody asked for is not worth turning into texts.
        const auto inode = WholeNumber<std::uint64_t>(fields[9], 10);
        if (!inode || (wanted && !wanted(*inode))) continue;
        const auto state = WholeNumber<std::uint32_t>(fields[3], 16);
        auto local = ParseSocketAddress(fields[1]);
        auto remote = ParseSocketAddress(fields[2]);
        if (!local || !remote || !state) continue;
        rows.push_back({*state, std::move(local->Address), local->Port, std::move(remote->Address),
                        remote->Port, *inode});
    }
    return rows;
}

std::uint32_t TcpStateValue(std::uint32_t kernelState) {
    // ESTABLISHED 1, SYN_SENT 2, SYN_RECV 3, FIN_WAIT1 4, FIN_WAIT2 5, TIME_WAIT 6, CLOSE 7,
    // CLOSE_WAIT 8, LAST_ACK 9, LISTEN 10, CLOSING 11 in the kernel's numbering; 12, a connection
    // request still waiting for its acknowledgment, is a SYN_RECV to the user.
    constexpr std::array<std::uint32_t, 13> values{0, 5, 3, 4, 6, 7, 11, 1, 8, 10, 2, 9, 4};
    return kernelState < values.size() ? values[kernelState] : 0;
}

std::optional<std::uint64_t> ParseSocketLink(std::string_view target) {
    constexpr std::string_view prefix = "socket:[";
    if (!target.starts_with(prefix) || !target.ends_with(']')) return std::nullopt;
    return WholeNumber<std::uint64_t>(target.substr(prefix.size(), target.size() - prefix.size() - 1), 10);
}

}  // namespace korvane
