/*
 * Formats a look-up's elapsed time and judges whether it was slow, and passes look-up answers to a
 * receiver under a lock that Close also takes, so closing waits out a delivery under way.
 */
#include "detection/ReverseLookup.h"

#include <cstdio>

namespace korvane {

std::string LookupTimeText(std::int64_t elapsedMs) {
    if (elapsedMs < 0) elapsedMs = 0;
    // Minutes wrap at the hour, so 3,723,456 ms gives "02:03:456".
    const long long minutes = (elapsedMs / 60000) % 60;
    const long long seconds = (elapsedMs / 1000) % 60;
    const long long milliseconds = elapsedMs % 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%03lld", minutes, seconds, milliseconds);
    return text;
}

bool SlowLookup(std::int64_t elapsedMs) {
    constexpr double MsPerDay = 86'400'000.0;
    // 864 ms gives 1.0e-5 and counts as slow; 863 ms gives about 9.988e-6 and does not.
    return static_cast<double>(elapsedMs) / MsPerDay > 9.99e-6;
}

bool LookupChannel::Deliver(std::uint64_t ticket, std::optional<std::string> name) {
    const std::lock_guard lock(mutex_);
    if (!receiver_) return false;
    receiver_(ticket, std::move(name));
    return true;
}

void LookupChannel::Close() {
    const std::lock_guard lock(mutex_);
    receiver_ = nullptr;
}

}  // namespace korvane
