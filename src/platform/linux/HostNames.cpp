/*
 * Turns a numeric IPv4 or IPv6 address into a host name through a reverse lookup. It gives nothing
 * when the text is no address or no name is found.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>

#include "platform/linux/LinuxPlatform.h"

namespace korvane {

std::optional<std::string> LinuxPlatform::HostNameOf(const std::string& address) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    // IPv4 is tried first. The length passed on must match the family that was filled in.
    if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        length = sizeof(sockaddr_in);
    } else if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        length = sizeof(sockaddr_in6);
    } else {
        return std::nullopt;
    }
    std::array<char, NI_MAXHOST> host{};
    // NI_NAMEREQD makes an unnamed address fail instead of giving its numeric form back.
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&storage), length, host.data(), host.size(), nullptr,
                      0, NI_NAMEREQD) != 0)
        return std::nullopt;
    return std::string(host.data());
}

}  // namespace korvane
