#pragma once

#include <string>
#include <vector>

#include "detection/FingerprintStore.h"

namespace korvane {

// What the details tab shows of an executable's content.
struct FingerprintDetails {
    std::string Sha256;      // the digest, or why there is none yet
    std::string LastChange;  // when its content last changed and from which digest; empty if never
};

FingerprintDetails FingerprintDetailsOf(const FingerprintStore& store, const std::string& path);

// The executables whose content changed, the newest first, one line each.
std::vector<std::string> ChangedExecutableLines(const FingerprintStore& store);

}  // namespace korvane
