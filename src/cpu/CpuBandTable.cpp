/*
 * Sorts usage samples into five 20-point bands for each selector item and counts them.
 * RankCpuBands turns those counts into per-band shares and names the fullest band.
 */
#include "cpu/CpuBandTable.h"

#include <cmath>

namespace korvane {

int CpuBandOf(double percent) {
    if (!(percent >= 20.0)) return 0;  // also catches NaN
    if (percent < 40.0) return 1;
    if (percent < 60.0) return 2;
    if (percent < 80.0) return 3;
    return 4;
}

void CpuBandTable::Clear() { cells_ = {}; }

void CpuBandTable::CountSample(int band, int item) {
    // An out-of-range band or item is ignored without any report.
    if (band < 0 || band >= CpuBandCount || item < 0 || item >= CpuSelectorEntries) return;
    ++cells_[band][item].Count;
}

void CpuBandTable::ResetItem(int item) {
    if (item < 0 || item >= CpuSelectorEntries) return;
    for (auto& band : cells_) band[item].Count = 0;
}

int CpuBandTable::RankCpuBands(bool withPercent, int item, int mostFrequent) {
    if (item < 0 || item >= CpuSelectorEntries) return mostFrequent;
    std::uint16_t best = 0;
    std::uint16_t sum = 0;
    for (int band = 0; band < CpuBandCount; ++band) {
        const std::uint16_t count = cells_[band][item].Count;
        // The comparison is strictly greater, so a tie keeps the lower band.
        if (count > best) {
            best = count;
            mostFrequent = band;
        }
        sum = static_cast<std::uint16_t>(sum + count);
    }
    if (withPercent) {
        // With no samples the divisor becomes 1, so every share comes out as 0 instead of a
        // division by zero.
        const double divisor = sum == 0 ? 1.0 : sum;
        for (auto& band : cells_) band[item].Percent = band[item].Count / divisor * 100.0;
    }
    // With counts such as 10001 and 500, the counts become 1000 and 50, which keeps their ratio
    // and leaves room before the 16-bit limit.
    if (best > 10000) {
        for (auto& band : cells_) band[item].Count = static_cast<std::uint16_t>(band[item].Count / 10);
    }
    return mostFrequent;
}

}  // namespace korvane
