/*
 * Checks LcgRandom, a 32-bit linear congruential generator. Each Random(range) first steps the
 * seed and then takes the high 32 bits of seed × range. A range of zero or below gives 0 but still
 * steps. Seed exposes the state, so tests compare it with hand-computed values, and Randomize
 * reseeds it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "common/RandomSource.h"

namespace korvane {
namespace {

TEST(LcgRandom, FirstDrawsFromKnownSeeds) {
    LcgRandom fromZero(0);
    EXPECT_EQ(fromZero.Random(100), 0);  // seed 1: the high half of 1 * 100 is 0
    EXPECT_EQ(fromZero.Seed(), 1u);
    EXPECT_EQ(fromZero.Random(INT_MAX), 67387906);  // 134775814 * (2^31 - 1) / 2^32, rounded down
    EXPECT_EQ(fromZero.Seed(), 134775814u);

    // A seed of 2^32 - 1 acts as -1, so one step gives 1 - 134775813 modulo 2^32. Then 4160191484
    // × 100 / 2^32 ≈ 96.9, rounded down to 96.
    LcgRandom fromTop(0xFFFFFFFFu);
    EXPECT_EQ(fromTop.Random(100), 96);  // seed wraps to 2^32 - 134775812
    EXPECT_EQ(fromTop.Seed(), 4160191484u);
}

TEST(LcgRandom, EmptyOrNegativeRangeGivesZeroAndStillSteps) {
    // The reference steps once with a valid range, so equal seeds afterwards show that an empty
    // range still advances the state.
    for (int range : {0, -1, INT_MIN}) {
        LcgRandom empty(12345);
        LcgRandom reference(12345);
        EXPECT_EQ(empty.Random(range), 0) << range;
        reference.Random(10);
        EXPECT_EQ(empty.Seed(), reference.Seed()) << range;
    }
}

TEST(LcgRandom, DrawsStayInRange) {
    // INT_MAX with seeds up to 2^32 needs a product wider than 32 bits for every draw to stay
    // below the range.
    for (int range : {1, 2, 7, 1000, INT_MAX}) {
        LcgRandom random(987654321u);
        for (int i = 0; i < 10000; ++i) {
            const int value = random.Random(range);
            ASSERT_GE(value, 0) << range;
            ASSERT_LT(value, range) << range;
        }
    }
}

TEST(LcgRandom, SameSeedSameSequence) {
    LcgRandom a(42);
    LcgRandom b(42);
    std::vector<int> drawsA;
    std::vector<int> drawsB;
    for (int i = 0; i < 100; ++i) {
        drawsA.push_back(a.Random(1 + i));
        drawsB.push_back(b.Random(1 + i));
    }
    EXPECT_EQ(drawsA, drawsB);
}

TEST(LcgRandom, RandomizeReseedsEachTime) {
    LcgRandom random(0);
    random.Randomize();
    const std::uint32_t first = random.Seed();
    // Only a change between two calls is required; where Randomize takes its seed from is not
    // checked.
    random.Randomize();
    EXPECT_NE(random.Seed(), first);
}

}  // namespace
}  // namespace korvane
