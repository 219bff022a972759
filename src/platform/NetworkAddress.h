#pragma once

#include <string>

// Reading address texts the way the system's own network calls read them, implemented once per
// system by the backend the build chose.
namespace korvane {

// Whether text is an IPv4 address at all, and whether it lies in 127.0.0.0/8.
struct Ipv4Reading {
    bool IsAddress = false;
    bool IsLoopback = false;
};
Ipv4Reading ReadIpv4Address(const std::string& text);
// True when text (without brackets) is the IPv6 loopback address.
bool IsIpv6Loopback(const std::string& text);

}  // namespace korvane
