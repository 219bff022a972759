#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/Clock.h"
#include "common/Colour.h"
#include "common/PictureFormat.h"
#include "common/Result.h"
#include "platform/Platform.h"

namespace korvane {

// The memory figures of the run. Start values are those of a freshly created main window.
struct MemoryStats {
    std::int64_t TotalPhysKB = 0;
    std::int64_t AvailPhysKB = 0;
    std::int32_t LoadPercent = 0;
    double PageFileTotalKB = 0;
    double PageFileAvailKB = 0;
    double PageFileUsedMinKB = 999999999999.0;
    double PageFileUsedMaxKB = 0;
    std::int32_t WindowMinLoad = 100;
    std::int32_t WindowMaxLoad = 0;
    std::int32_t HistoryMinLoad = 100;
    std::int32_t HistoryMaxLoad = 0;
    std::int32_t UnchangedTicks = 0;
    std::uint8_t CombinedPerf = 0;
    std::int32_t BottleneckCount = 0;
    double IndicatorPercent = 0;
};

struct PerformanceLevel {
    int Level;            // 1 (best) .. 5
    const char* Caption;  // "Excellent" .. "Bad"
    Rgb Colour;
};

// Combined CPU and memory performance 0..100 (higher is better); the CPU weighs four times
// the memory load, and a load above 90 or a CPU above 95 decides alone.
std::uint8_t CombinedPerformance(int loadPercent, double cpuPercent);
PerformanceLevel LevelOf(int combinedPerf);
const PerformanceLevel& LevelByNumber(int level);

// "days:hh:nn:ss" since start.
std::string RunningTimeText(DateTime start, DateTime now);
// "min|max|midpoint" of the load since start.
std::string HistoryText(const MemoryStats& stats);
// The change of the load between the window minimum and maximum, in MB.
double DeltaMB(const MemoryStats& stats);

struct ArrowPicture {
    const char* Picture;  // file of pic/
    const char* Hint;
};

// What a memory step changes on the main window.
struct MemoryView {
    int LoadPercent = 0;
    std::string LabelTotal, LabelFree, LabelLoad;
    std::optional<ArrowPicture> Arrow;  // only when the trend arrow changes
    std::string LabelOverallPerf;
    PerformanceLevel Level{};
    std::string LegendHint;                     // hint of the legend square of Level
    bool BottleneckVisible = false;             // once shown, shown for the rest of the run
    std::optional<std::string> BottleneckHint;  // set while a bottleneck condition holds
};

// Owner of MemoryStats: reads the memory status once per tick and keeps the statistics.
class MemoryStatistics {
public:
    MemoryStatistics(Platform& platform, Clock& clock, NumberSeparators separators)
        : platform_(platform), clock_(clock), separators_(std::move(separators)) {}

    // Fails before any figure changes when the platform cannot tell the memory status.
    Result<MemoryView> UpdateMemoryStatistics(double totalCpuUsage, std::int64_t theoreticalMaxKB);
    // Sets the graph's minimum and maximum lines to the current load.
    void ResetWindow(int loadPercent);

    const MemoryStats& Stats() const { return stats_; }
    MemoryStats& Stats() { return stats_; }

private:
    Platform& platform_;
    Clock& clock_;
    NumberSeparators separators_;
    MemoryStats stats_;
    bool bottleneckShown_ = false;
};

}  // namespace korvane
