#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The web pages that locate a remote address; Korvane never calls them itself, it only opens the
// chosen one in the browser when the user asks.
inline constexpr int IpLocationServiceCount = 5;
// The names the chooser shows, entry 0 first.
const std::array<const char*, IpLocationServiceCount>& IpLocationServiceNames();

// The page of service entry for address. Nothing for an entry out of range, an empty address,
// the local ones (127.0.0.1, 0.0.0.0 and their IPv6 twins ::1 and ::), or a text that is not an
// IPv4 or IPv6 address.
std::optional<std::string> IpLocationAddress(int entry, std::string_view address);

}  // namespace korvane
