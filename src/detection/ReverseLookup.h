#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace korvane {

// A reverse look-up that has not answered after this long counts as answered with no name.
inline constexpr std::int64_t ReverseLookupLimitMs = 5000;

// The elapsed time of a look-up as "nn:ss:zzz": minutes, seconds, milliseconds.
std::string LookupTimeText(std::int64_t elapsedMs);
// A look-up slower than 9.99e-6 of a day (about 0.863 seconds) is worth a warning.
bool SlowLookup(std::int64_t elapsedMs);

// The look-ups asked for one after the other: only the latest counts, and only once, whether its
// answer or its time limit comes first. A late answer to an earlier question is passed over.
class LookupTickets {
public:
    // A new question; every earlier one is dropped.
    std::uint64_t Begin() {
        pending_ = true;
        return ++current_;
    }
    // Drops the question pending; true when there was one.
    bool Cancel() { return std::exchange(pending_, false); }
    // True for the first answer (or expiry) of the latest question, false for everything else.
    bool Accept(std::uint64_t ticket) {
        if (!pending_ || ticket != current_) return false;
        pending_ = false;
        return true;
    }

private:
    std::uint64_t current_ = 0;
    bool pending_ = false;
};

}  // namespace korvane
