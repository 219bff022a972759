/*
 * Parses address text with inet_pton and tells whether it is an IPv4 or IPv6 loopback address.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/NetworkAddress.h"

namespace korvane {

Ipv4Reading ReadIpv4Address(const std::string& text) {
    in_addr v4{};
    if (::inet_pton(AF_INET, text.c_str(), &v4) != 1) return {};
    return {.IsAddress = true, .IsLoopback = (ntohl(v4.s_addr) >> 24) == 127};
}

bool IsIpv6Loopback(const std::string& text) {
    in6_addr v6{};
    return ::inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace korvane
