#pragma once

#include <cstdint>

namespace korvane {

// The random draws of the program: Randomize reseeds from the time, Random(n) gives 0..n-1.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void Randomize() = 0;
    virtual int Random(int range) = 0;
};

// A 32-bit linear congruential generator (multiplier 134775813, increment 1), the result
// taken from the high half of seed * range. Deterministic for a given seed.
class LcgRandom final : public RandomSource {
public:
    explicit LcgRandom(std::uint32_t seed = 0) : seed_(seed) {}
    void Randomize() override;
    int Random(int range) override;
    std::uint32_t Seed() const { return seed_; }

private:
    std::uint32_t seed_;
};

}  // namespace korvane
