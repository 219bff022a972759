#pragma once

#include <optional>
#include <string>

namespace korvane {

// The SHA-256 fingerprint of the content last seen at an executable's path; none while it has
// not been taken.
class FingerprintLookup {
public:
    virtual ~FingerprintLookup() = default;
    virtual std::optional<std::string> FingerprintOf(const std::string& path) const = 0;
};

}  // namespace korvane
