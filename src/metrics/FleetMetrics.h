#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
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

// The endpoint's two pages: the figures, whose cost stays the same at any size of the archive, and
// the archive of executables, which grows with it and can be scraped less often.
enum class ExportedPage { Figures, Archive };
inline constexpr std::array<const char*, 2> ExportedPagePaths{"/metrics", "/metrics/archive"};
constexpr const char* PathOf(ExportedPage page) { return ExportedPagePaths[static_cast<std::size_t>(page)]; }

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
    // The cost of a page's scrape, told by the figures' next scrape.
    void CountScrape(ExportedPage page, double seconds) {
        ++scrapes_[static_cast<std::size_t>(page)];
        lastScrapeSeconds_[static_cast<std::size_t>(page)] = seconds;
    }
    void ObserveProcesses(const std::vector<ProcessSample>& processes);

    // The figures: the panel's, the largest executables' and the run's counters.
    MetricsPage Page(const PanelFigures& panel, int topCount) const;
    // Every record of the archive, with its first sighting and its endpoints.
    MetricsPage ArchivePage(const DetectedCache& cache);

private:
    WarningEdges edges_;
    std::array<double, WarningConditionCount + 1> warnings_{};
    double newExecutables_ = 0;
    double executableChanges_ = 0;
    double mailSent_ = 0;
    double mailFailed_ = 0;
    double antivirusFindings_ = 0;
    std::array<double, ExportedPagePaths.size()> scrapes_{};
    std::array<double, ExportedPagePaths.size()> lastScrapeSeconds_{};
    // Each slot's first sighting as a local time and as Unix seconds: a record's first sighting
    // never changes, and its conversion costs two look-ups of the time zone.
    std::vector<std::pair<DateTime, double>> firstSeen_;
    ExecutableCpuTotals cpu_;
    std::vector<ExecutableGroup> groups_;
    std::size_t processCount_ = 0;
};

}  // namespace korvane
