#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/PictureFormat.h"
#include "cpu/CpuBandTable.h"
#include "cpu/CpuSampler.h"

namespace korvane {

// The items of a core selector: "CPU 1" .. "CPU n", then "CPU ALL" when n > 1.
std::vector<std::string> CpuSelectorItems(int processorCount);

// A sampler fraction as a percentage limited to 0..100; below 0 or undefined gives 0.
double ClampUsagePercent(double fraction);

// What one CPU step shows on the main window.
struct CpuStepView {
    int Band = 0;               // band of this sample's core usage
    int PBarPosition = 0;       // PBarCPU
    std::string LabelCPUUsage;  // "000%"
    // Set on the first failing step after a working one: the status line tells it once.
    std::optional<std::string> SamplerError;
    // Set when the processor count changed: the selectors' new items, the selection kept where
    // its item still exists (SelectedIndex).
    std::optional<std::vector<std::string>> SelectorItems;
};

// The figures of the CPU statistics window for the selected item.
struct CpuWindowView {
    int CurrentBand = 0;       // shape highlighted for this sample
    int MostFrequentBand = 0;  // under the marker
    int ShapeSignLeft = 185;
    std::array<std::string, CpuBandCount> LabelInt;
    std::string LabelCPU;
    std::string LabelMax;
};

// The CPU figures of the monitoring cycle and the core selection they follow.
class CpuStatistics {
public:
    CpuStatistics(CpuSampler& sampler, NumberSeparators separators)
        : sampler_(sampler), separators_(std::move(separators)) {}

    // Fills the selector for n processors and selects its last item.
    void SetProcessorCount(int processorCount);
    const std::vector<std::string>& SelectorItems() const { return items_; }
    int SelectedIndex() const { return selected_; }
    const std::string& SelectedText() const { return items_[selected_]; }
    // Selecting an item restarts its maximum.
    void Select(int index);
    // Refills the selector for n processors, keeping the selected item where it still exists and
    // else selecting the last one; false when the items stay the same.
    bool FollowProcessorCount(int processorCount);

    // Samples, updates the figures and counts the band of the selected item.
    CpuStepView RunCpuStep();
    // The statistics window's figures; recomputes the shares of the selected item.
    CpuWindowView RankForWindow(int currentBand);
    // Keeps the counters bounded while the window is closed.
    void RankQuietly();

    void ResetSelectedStatistics() { bands_.ResetItem(selected_); }
    void ResetMax() { MaxCoreCpuUsage = 0; }
    const CpuBandTable& Bands() const { return bands_; }

    double TotalCpuUsage = 0;
    double MaxTotalCpuUsage = 0;
    double CoreCpuUsage = 0;
    double MaxCoreCpuUsage = 0;

private:
    CpuSampler& sampler_;
    NumberSeparators separators_;
    CpuBandTable bands_;
    std::vector<std::string> items_{"CPU 1"};
    int selected_ = 0;
    bool samplerFailing_ = false;
};

}  // namespace korvane
