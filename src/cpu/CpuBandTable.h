#pragma once

#include <array>
#include <cstdint>

namespace korvane {

inline constexpr int CpuBandCount = 5;
// One entry per selector item: up to 128 processors and the "CPU ALL" item.
inline constexpr int CpuSelectorEntries = 129;

// Usage band of a percentage: [0,20) [20,40) [40,60) [60,80) [80,101).
int CpuBandOf(double percent);

struct CpuBandCell {
    std::uint16_t Count = 0;
    double Percent = 0.0;
};

// How often the usage of each selector item fell into each band.
class CpuBandTable {
public:
    void Clear();
    void CountSample(int band, int item);
    void ResetItem(int item);
    const CpuBandCell& Cell(int band, int item) const { return cells_[band][item]; }

    // Returns the band with the largest count for the item (ties keep the lower band;
    // mostFrequent is left as passed when every count is 0). With withPercent the shares of
    // the five bands are recomputed first. A count above 10000 divides all five by 10.
    int RankCpuBands(bool withPercent, int item, int mostFrequent);

private:
    std::array<std::array<CpuBandCell, CpuSelectorEntries>, CpuBandCount> cells_{};
};

}  // namespace korvane
