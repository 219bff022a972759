#include "common/RandomSource.h"

#include "platform/SystemTime.h"

namespace korvane {

namespace {

std::uint64_t WallClockNanoseconds() {
    const UnixTime now = WallClockNow();
    return static_cast<std::uint64_t>(now.Seconds) * 1'000'000'000u +
           static_cast<std::uint64_t>(now.Nanoseconds);
}

// A 64-bit finaliser, so that every nanosecond bit reaches the 32 bits of the seed.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9u;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebu;
    x ^= x >> 31;
    return x;
}

}  // namespace

void LcgRandom::Randomize() {
    const std::uint64_t mixed = Mix(WallClockNanoseconds() ^ Mix(MonotonicNanoseconds()));
    seed_ = static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
}

int LcgRandom::Random(int range) {
    // Every draw is one step of the sequence whatever its range, so a replay from the same seed
    // stays in step even when some draws had nothing to choose from.
    seed_ = seed_ * 134'775'813u + 1u;
    if (range <= 0) return 0;
    return static_cast<int>((static_cast<std::uint64_t>(seed_) * static_cast<std::uint32_t>(range)) >> 32);
}

}  // namespace korvane
