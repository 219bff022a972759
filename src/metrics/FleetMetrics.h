#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "detection/DetectedCache.h"
#include "metrics/ExecutableCpuTotals.h"
#include "metrics/MetricsPage.h"
#include "platform/Platform.h"
#include "warnings/WarningEdges.h"

namespace korvane {

// The panel's figures at a scrape, as the cycle last found them.
struct PanelFigures {
    std::int64_t TotalPhysKB = 0;
    std::int64_t AvailPhysKB = 0;
    int LoadPercent = 0;
    double CpuUsagePercent = 0;
    std::vector<double> CoreUsageRatios;
};

// The processes of one snapshot that run one executable.
struct ExecutableGroup {
    std::string Name;
    std::string Path;  // empty when no process of the group gave one
    std::uint64_t ResidentBytes = 0;
    int ProcessCount = 0;
    double CpuSeconds = 0;  // of its processes, running and ended
};
// The snapshot's processes grouped by name and path, the largest resident total
// first.
std::vector<ExecutableGroup> GroupByExecutable(const std::vector<ProcessSample>& processes);

// Counts "|"-ended entries of an endpoint list.
int EndpointCount(const std::string& list);

// What the metrics endpoint exports: the panel's figures, the largest
// executables of the latest snapshot, the archive of executables and the run's
// counters. Every figure is one the cycle already has; a scrape only arranges
// them.
class FleetMetrics {
public:
    void ObserveWarnings(const WarningFigures& figures, bool newProcessHit);
    void CountNewExecutable() { ++newExecutables_; }
    void CountExecutableChange() { ++executableChanges_; }
    void CountMailReport(bool sent) { ++(sent ? mailSent_ : mailFailed_); }
    void CountAntivirusFinding() { ++antivirusFindings_; }
    // The cost of the scrape before this one, told by the next.
    void CountScrape(double seconds) {
        ++scrapes_;
        lastScrapeSeconds_ = seconds;
    }
    void ObserveProcesses(const std::vector<ProcessSample>& processes);

    MetricsPage Page(const PanelFigures& panel, const DetectedCache& cache, int topCount) const;

private:
    WarningEdges edges_;
    std::array<double, WarningConditionCount + 1> warnings_{};
    double newExecutables_ = 0;
    double executableChanges_ = 0;
    double mailSent_ = 0;
    double mailFailed_ = 0;
    double antivirusFindings_ = 0;
    double scrapes_ = 0;
    double lastScrapeSeconds_ = 0;
    ExecutableCpuTotals cpu_;
    std::vector<ExecutableGroup> groups_;
    std::size_t processCount_ = 0;
};

}  // namespace korvane
