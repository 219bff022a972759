/*
 * Keeps the selector's list of items and the selected core, and turns each CpuSampler sample into
 * the current, highest and total usage percentages. RunCpuStep takes a sample, follows any change
 * in the processor count, counts the selected core's band in CpuBandTable and returns texts for
 * the main window. RankForWindow then ranks the bands for the CPU window. Sampler failures zero
 * the readings and are reported only once until sampling works again.
 */
#include "cpu/CpuStatistics.h"

#include <algorithm>
#include <cmath>

namespace korvane {

std::vector<std::string> CpuSelectorItems(int processorCount) {
    std::vector<std::string> items;
    // A count below 1 is treated as 1; a single processor gets no "CPU ALL" item. Four processors
    // give "CPU 1" to "CPU 4" and then "CPU ALL".
    const int n = processorCount < 1 ? 1 : processorCount;
    for (int i = 1; i <= n; ++i) items.push_back("CPU " + std::to_string(i));
    if (n > 1) items.push_back("CPU ALL");
    return items;
}

double ClampUsagePercent(double fraction) {
    const double percent = fraction * 100.0;
    // NaN and negative fractions become 0, and anything above 1.0 is held at 100.
    if (!(percent >= 0.0)) return 0.0;
    return percent > 100.0 ? 100.0 : percent;
}

namespace {

std::vector<std::string> LimitedSelectorItems(int processorCount) {
    std::vector<std::string> items = CpuSelectorItems(processorCount);
    // Only the first CpuSelectorEntries items are kept, so a selector index always fits the band
    // table's columns.
    if (static_cast<int>(items.size()) > CpuSelectorEntries) items.resize(CpuSelectorEntries);
    return items;
}

}  // namespace

void CpuStatistics::SetProcessorCount(int processorCount) {
    items_ = LimitedSelectorItems(processorCount);
    // The last item is selected at start, which is "CPU ALL" whenever there is more than one
    // processor.
    selected_ = static_cast<int>(items_.size()) - 1;
}

bool CpuStatistics::FollowProcessorCount(int processorCount) {
    std::vector<std::string> items = LimitedSelectorItems(processorCount);
    if (items == items_) return false;
    // The same item text stays selected when it still exists, otherwise the last item is chosen;
    // the old maximum no longer applies, so it is reset.
    const auto kept = std::find(items.begin(), items.end(), items_[selected_]);
    selected_ = static_cast<int>((kept != items.end() ? kept : items.end() - 1) - items.begin());
    items_ = std::move(items);
    MaxCoreCpuUsage = 0;
    return true;
}

void CpuStatistics::Select(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    selected_ = index;
    MaxCoreCpuUsage = 0;
}

CpuStepView CpuStatistics::RunCpuStep() {
    CpuStepView view;
    auto status = sampler_.SampleProcessorTimes();
    // A processor brought on or off line: the selector follows before its items are read.
    if (status && FollowProcessorCount(sampler_.CounterInstanceCount() - 1)) view.SelectorItems = items_;
    // The total is read from the last selector index, and the core from the selected index.
    auto total = status ? sampler_.ProcessorUsage(static_cast<int>(items_.size()) - 1)
                        : Result<double>::Failure(status.Error);
    auto core = status ? sampler_.ProcessorUsage(selected_) : Result<double>::Failure(status.Error);
    if (!total || !core) {
        // The readings stay 0 until the source works again; the failure is told once.
        if (!samplerFailing_) view.SamplerError = !total ? total.Error() : core.Error();
        samplerFailing_ = true;
        TotalCpuUsage = 0;
        CoreCpuUsage = 0;
    } else {
        samplerFailing_ = false;
        TotalCpuUsage = ClampUsagePercent(total.Value());
        CoreCpuUsage = ClampUsagePercent(core.Value());
    }
    if (TotalCpuUsage > MaxTotalCpuUsage) MaxTotalCpuUsage = TotalCpuUsage;
    view.Band = CpuBandOf(CoreCpuUsage);
    bands_.CountSample(view.Band, selected_);
    if (CoreCpuUsage > MaxCoreCpuUsage) MaxCoreCpuUsage = CoreCpuUsage;
    // Rounds half to even, so a usage of 42.5 puts the bar at 42 and 43.5 puts it at 44.
    view.PBarPosition = static_cast<int>(RoundHalfEven(CoreCpuUsage));
    view.LabelCPUUsage = FormatFloat("000", CoreCpuUsage, separators_) + "%";
    return view;
}

CpuWindowView CpuStatistics::RankForWindow(int currentBand) {
    // Pixel x of the band marker for each of the five bands, indexed by the most frequent band.
    static constexpr std::array<int, CpuBandCount> signLeft{185, 256, 328, 398, 470};
    CpuWindowView view;
    view.CurrentBand = currentBand;
    // Percentages are taken before a possible division of the counters.
    view.MostFrequentBand = bands_.RankCpuBands(true, selected_, 0);
    view.ShapeSignLeft = signLeft[view.MostFrequentBand];
    for (int band = 0; band < CpuBandCount; ++band)
        view.LabelInt[band] = FormatFloat("0.00", bands_.Cell(band, selected_).Percent, separators_);
    view.LabelCPU = FormatFloat("000.00", CoreCpuUsage, separators_);
    view.LabelMax = FormatFloat("000.00", MaxCoreCpuUsage, separators_);
    return view;
}

// Divides large counts, as RankCpuBands does, but leaves the stored shares untouched when the
// window is not shown.
void CpuStatistics::RankQuietly() { bands_.RankCpuBands(false, selected_, 0); }

}  // namespace korvane
