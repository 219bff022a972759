/*
 * Turns one platform memory reading per call into running statistics and display text.
 * UpdateMemoryStatistics converts byte counts to KB and tracks minima and maxima. It keeps a
 * window pair that ResetWindow restarts and a history pair that nothing here resets. It then
 * scores combined performance, counts bottlenecks and fills a MemoryView. The free functions turn
 * the stats into levels and running-time, history and delta text.
 */
#include "monitor/MemoryStatistics.h"

#include <algorithm>
#include <array>

#include "common/TimeStampText.h"

namespace korvane {
namespace {

// Each entry sits at index Level - 1, which LevelByNumber relies on.
constexpr std::array<PerformanceLevel, 5> Levels{{
    {1, "Excellent", colours::MoneyGreen},
    {2, "Good", colours::Olive},
    {3, "Fair", colours::MedGray},
    {4, "Tolerable", colours::SkyBlue},
    {5, "Bad", colours::Maroon},
}};

constexpr ArrowPicture ArrowUp{"up_plus.bmp", "Load increased"};
constexpr ArrowPicture ArrowDown{"down_minus.bmp", "Load decreased"};
constexpr ArrowPicture ArrowSame{"up_down.bmp", "Load not changed"};

}  // namespace

// With load 40 and CPU 20, the sum is (80 + 40) / 5 = 24, giving 76, which is Excellent. A load of
// 92 alone gives 8, and a CPU of 97 gives 3 because it is checked last.
std::uint8_t CombinedPerformance(int loadPercent, double cpuPercent) {
    long long g = (RoundHalfEven(4 * cpuPercent) + loadPercent) / 5;
    if (loadPercent > 90) g = loadPercent;
    if (RoundHalfEven(cpuPercent) > 95) g = RoundHalfEven(cpuPercent);
    g = std::clamp<long long>(g, 0, 100);
    return static_cast<std::uint8_t>(100 - g);
}

PerformanceLevel LevelOf(int combinedPerf) {
    if (combinedPerf >= 65) return Levels[0];
    if (combinedPerf >= 55) return Levels[1];
    if (combinedPerf >= 35) return Levels[2];
    if (combinedPerf >= 20) return Levels[3];
    return Levels[4];
}

// Out-of-range numbers clamp, so 0 gives level 1 and 9 gives level 5.
const PerformanceLevel& LevelByNumber(int level) { return Levels[std::clamp(level, 1, 5) - 1]; }

std::string RunningTimeText(DateTime start, DateTime now) {
    // If now lies before start, the time part shows zero.
    const DateTime elapsed = now > start ? now - start : 0.0;
    return std::to_string(WholeDaysBetween(start, now)) + ":" + FormatDateTime("hh:nn:ss", elapsed);
}

std::string HistoryText(const MemoryStats& stats) {
    // The midpoint uses integer division: 30 and 75 give 52.
    return std::to_string(stats.HistoryMinLoad) + "|" + std::to_string(stats.HistoryMaxLoad) + "|" +
           std::to_string((stats.HistoryMinLoad + stats.HistoryMaxLoad) / 2);
}

double DeltaMB(const MemoryStats& stats) {
    // With 16,777,216 KB and a window of 40 to 50, the result is 16,777,216 * 10 / 100 / 1024 =
    // 1638.4 MB.
    return static_cast<double>(stats.TotalPhysKB) * (stats.WindowMaxLoad - stats.WindowMinLoad) / 100.0 /
           1024.0;
}

Result<MemoryView> MemoryStatistics::UpdateMemoryStatistics(double totalCpuUsage,
                                                            std::int64_t theoreticalMaxKB) {
    auto status = platform_.GetMemoryStatus();
    // Returns before stats_ changes.
    if (!status) return Result<MemoryView>::Failure(status.Error());
    const MemoryStatus& m = status.Value();
    MemoryView view;

    stats_.TotalPhysKB = static_cast<std::int64_t>(m.TotalPhys / 1024);
    stats_.AvailPhysKB = static_cast<std::int64_t>(m.AvailPhys / 1024);
    stats_.PageFileTotalKB = static_cast<double>(m.TotalPageFile) / 1024.0;
    stats_.PageFileAvailKB = static_cast<double>(m.AvailPageFile) / 1024.0;
    const double used = stats_.PageFileTotalKB - stats_.PageFileAvailKB;
    // PageFileUsedMinKB starts very large, so the first reading sets it.
    stats_.PageFileUsedMaxKB = std::max(stats_.PageFileUsedMaxKB, used);
    stats_.PageFileUsedMinKB = std::min(stats_.PageFileUsedMinKB, used);

    // Bytes divided by 1024 twice gives MB, with thousands separators.
    view.LabelTotal = FormatFloat(",0", static_cast<double>(m.TotalPhys) / 1024.0 / 1024.0, separators_);
    view.LabelFree = FormatFloat(",0", static_cast<double>(m.AvailPhys) / 1024.0 / 1024.0, separators_);
    view.LabelLoad = FormatFloat("0", m.MemoryLoad, separators_);

    const int load = static_cast<int>(m.MemoryLoad);
    // LoadPercent starts at 0, so the first nonzero reading shows the up arrow. Arrow is set only
    // on a change, or on the 21st unchanged reading in a row.
    if (load > stats_.LoadPercent) {
        stats_.UnchangedTicks = 0;
        view.Arrow = ArrowUp;
    } else if (load < stats_.LoadPercent) {
        stats_.UnchangedTicks = 0;
        view.Arrow = ArrowDown;
    } else if (++stats_.UnchangedTicks > 20) {
        stats_.UnchangedTicks = 0;
        view.Arrow = ArrowSame;
    }
    stats_.LoadPercent = load;
    view.LoadPercent = load;

    stats_.WindowMaxLoad = std::max(stats_.WindowMaxLoad, load);
    stats_.HistoryMaxLoad = std::max(stats_.HistoryMaxLoad, load);
    stats_.WindowMinLoad = std::min(stats_.WindowMinLoad, load);
    stats_.HistoryMinLoad = std::min(stats_.HistoryMinLoad, load);

    stats_.CombinedPerf = CombinedPerformance(load, totalCpuUsage);
    view.LabelOverallPerf = FormatFloat("00", stats_.CombinedPerf, separators_) + "%";

    // The count only grows here; it is never reset.
    if (stats_.CombinedPerf < 10) ++stats_.BottleneckCount;
    const bool short_of_ram = stats_.TotalPhysKB < theoreticalMaxKB;
    const std::string count = std::to_string(stats_.BottleneckCount);
    if (stats_.BottleneckCount > 0 && !short_of_ram) {
        view.BottleneckHint = "System bottlenecks detected! Count: " + count + " times";
    } else if (stats_.BottleneckCount > 0) {
        view.BottleneckHint = "More issues detected: System bottlenecks count: " + count +
                              " times, System RAM maybe not enough!";
    } else if (short_of_ram) {
        view.BottleneckHint = "System RAM maybe not enough, thus causing significant performace issues!";
    }
    // Latches, so the mark stays once any hint has appeared.
    if (view.BottleneckHint) bottleneckShown_ = true;
    view.BottleneckVisible = bottleneckShown_;

    view.Level = LevelOf(stats_.CombinedPerf);
    view.LegendHint = "Historical combined performance level: " + std::to_string(stats_.CombinedPerf) +
                      "% - " + TimeStampText(clock_.Now());
    return view;
}

void MemoryStatistics::ResetWindow(int loadPercent) {
    stats_.WindowMinLoad = loadPercent;
    stats_.WindowMaxLoad = loadPercent;
}

}  // namespace korvane
