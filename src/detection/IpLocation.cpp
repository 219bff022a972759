/*
 * Builds the address of a web page that looks up a remote IP. A fixed table pairs each service's
 * display name with the text placed before and after the address. IpLocationServiceNames exposes
 * the names in table order, so a chooser index is the same row IpLocationAddress reads.
 */
#include "detection/IpLocation.h"

#include <algorithm>

#include "common/AsciiCase.h"

namespace korvane {

namespace {

struct Service {
    const char* Name;
    const char* Before;  // the address goes between these two
    const char* After;
};

// Row order is the chooser order. Every After is empty here, so the address ends the link.
constexpr std::array<Service, IpLocationServiceCount> Services{{
    {"ipinfo.io", "https://ipinfo.io/", ""},
    {"DB-IP", "https://db-ip.com/", ""},
    {"IP2Location", "https://www.ip2location.com/demo/", ""},
    {"AbuseIPDB", "https://www.abuseipdb.com/check/", ""},
    {"WhatIsMyIPAddress", "https://whatismyipaddress.com/ip/", ""},
}};

// Digits, hexadecimal letters, dots and colons only: an address never carries anything a web
// address would read as a path, a query or another host.
bool LooksLikeAddress(std::string_view text) {
    const bool allowed = std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '.' ||
               c == ':';
    });
    // A dot or colon must also appear, so bare digits such as "1234" or a hex-only word such as
    // "cafe" are refused.
    return allowed && (text.find('.') != std::string_view::npos || text.find(':') != std::string_view::npos);
}

}  // namespace

const std::array<const char*, IpLocationServiceCount>& IpLocationServiceNames() {
    static constexpr std::array<const char*, IpLocationServiceCount> names = [] {
        std::array<const char*, IpLocationServiceCount> list{};
        for (std::size_t i = 0; i < list.size(); ++i) list[i] = Services[i].Name;
        return list;
    }();
    return names;
}

std::optional<std::string> IpLocationAddress(int entry, std::string_view address) {
    address = TrimBlanks(address);
    if (entry < 0 || entry >= IpLocationServiceCount || address.empty()) return std::nullopt;
    for (const std::string_view local : {"127.0.0.1", "0.0.0.0", "::1", "::"})
        if (address == local) return std::nullopt;
    if (!LooksLikeAddress(address)) return std::nullopt;
    const Service& service = Services[static_cast<std::size_t>(entry)];
    return service.Before + std::string(address) + service.After;
}

}  // namespace korvane
