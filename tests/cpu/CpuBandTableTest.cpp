/*
 * Tests a table of CPU-usage bands per item. CpuBandOf maps a percentage to one of five 20-point
 * bands, and CountSample adds one sample to a band of an item. RankCpuBands turns one item's
 * counts into percentages and returns its most frequent band, dividing the counts down once they
 * grow large. ResetItem clears a single item.
 */
#include "cpu/CpuBandTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

TEST(CpuBandOf, BandBoundsBelongToTheUpperBand) {
    const struct {
        double percent;
        int band;
    } cases[] = {{0, 0},    {19.999, 0}, {20, 1},  {39.99, 1}, {40, 2},       {59.9, 2},
                 {60, 3},   {79.99, 3},  {80, 4},  {100, 4},   {-5, 0},       {std::nan(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(CpuBandOf(c.percent), c.band) << c.percent;
}

TEST(RankCpuBands, AllZeroLeavesTheCallersBandAndTiesKeepTheLowerBand) {
    CpuBandTable table;
    // With no samples counted for item 0, the third argument is returned as it is.
    EXPECT_EQ(table.RankCpuBands(true, 0, 3), 3);
    EXPECT_EQ(table.RankCpuBands(true, 0, 0), 0);
    for (int i = 0; i < 4; ++i) {
        table.CountSample(1, 0);
        table.CountSample(3, 0);
    }
    // Bands 1 and 3 tie at four samples each and the lower band, 1, wins. One more sample makes
    // band 3 the most frequent.
    EXPECT_EQ(table.RankCpuBands(false, 0, 0), 1);
    table.CountSample(3, 0);
    EXPECT_EQ(table.RankCpuBands(false, 0, 0), 3);
}

TEST(RankCpuBands, PercentagesOfTheFiveBands) {
    CpuBandTable table;
    table.CountSample(0, 2);
    table.CountSample(2, 2);
    table.CountSample(2, 2);
    table.CountSample(4, 2);
    table.RankCpuBands(true, 2, 0);
    // Item 2 has one sample each in bands 0 and 4 and two in band 2, which gives 25, 50 and 25
    // percent.
    EXPECT_DOUBLE_EQ(table.Cell(0, 2).Percent, 25.0);
    EXPECT_DOUBLE_EQ(table.Cell(2, 2).Percent, 50.0);
    EXPECT_DOUBLE_EQ(table.Cell(4, 2).Percent, 25.0);
    EXPECT_DOUBLE_EQ(table.Cell(1, 2).Percent, 0.0);
    // Other items keep their own counts.
    EXPECT_EQ(table.Cell(2, 0).Count, 0);
}

TEST(RankCpuBands, CountsAbove10000AreDividedByTenAfterThePercentages) {
    CpuBandTable table;
    for (int i = 0; i < 10001; ++i) table.CountSample(4, 5);
    for (int i = 0; i < 39; ++i) table.CountSample(1, 5);
    // Band 4 holds 10001 of 10040 samples and wins. Because a count passed 10000, every count of
    // the item is divided by ten in integers: 10001 becomes 1000 and 39 becomes 3.
    EXPECT_EQ(table.RankCpuBands(true, 5, 0), 4);
    EXPECT_EQ(table.Cell(4, 5).Count, 1000);
    EXPECT_EQ(table.Cell(1, 5).Count, 3);
    // The shares shown are those of the counts before the division.
    EXPECT_NEAR(table.Cell(4, 5).Percent, 10001.0 / 10040.0 * 100.0, 1e-9);

    CpuBandTable exact;
    for (int i = 0; i < 10000; ++i) exact.CountSample(0, 0);
    exact.RankCpuBands(false, 0, 0);
    // Exactly 10000 is not above the limit, so nothing is divided.
    EXPECT_EQ(exact.Cell(0, 0).Count, 10000);
}

TEST(CpuBandTable, ResetItemClearsOnlyThatItem) {
    CpuBandTable table;
    table.CountSample(2, 0);
    table.CountSample(2, 1);
    table.ResetItem(1);
    EXPECT_EQ(table.Cell(2, 0).Count, 1);
    EXPECT_EQ(table.Cell(2, 1).Count, 0);
}

}  // namespace
}  // namespace korvane
