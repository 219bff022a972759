/*
 * Builds Prometheus-style metric pages from process snapshots and the counters FleetMetrics keeps.
 * ObserveProcesses groups processes by executable and attaches their CPU totals. ObserveWarnings
 * counts each warning condition as it starts. Page lays out machine, top-executable, warning,
 * mail, antivirus and scrape families. ArchivePage lists every detected-process record with its
 * first-seen time, endpoint counts and package labels, and caches converted times per slot.
 */
#include "metrics/FleetMetrics.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace korvane {
namespace {

// Entry i labels warnings_[i] in Page: the edge conditions first, then the new-program count in
// the slot after them.
constexpr const char* WarningKindLabels[] = {"memory_load", "cpu_usage", "process_count", "new_program"};

// Family starts with no samples; Single holds one sample without labels.
MetricFamily Family(const char* name, const char* help, MetricType type = MetricType::Gauge) {
    return {name, help, type, {}};
}

MetricFamily Single(const char* name, const char* help, double value, MetricType type = MetricType::Gauge) {
    MetricFamily family = Family(name, help, type);
    family.Samples.push_back({{}, value});
    return family;
}

}  // namespace

// The map orders groups by name, then path. The stable sort by resident bytes, largest first,
// keeps that order among ties.
std::vector<ExecutableGroup> GroupByExecutable(const std::vector<ProcessSample>& processes) {
    std::map<ExecutableKey, ExecutableGroup> groups;
    for (const ProcessSample& process : processes) {
        ExecutableKey key = KeyOf(process);
        ExecutableGroup& group = groups[key];
        // The map already holds its own copy of the key, so the local one can be moved from.
        group.Name = std::move(key.Name);
        group.Path = std::move(key.Path);
        group.ResidentBytes += process.WorkingSetBytes;
        ++group.ProcessCount;
    }
    std::vector<ExecutableGroup> sorted;
    sorted.reserve(groups.size());
    for (auto& [key, group] : groups) sorted.push_back(std::move(group));
    std::ranges::stable_sort(sorted, [](const ExecutableGroup& a, const ExecutableGroup& b) {
        return a.ResidentBytes > b.ResidentBytes;
    });
    return sorted;
}

// Counts the '|' characters, so "a|b|" gives 2.
int EndpointCount(const std::string& list) { return static_cast<int>(std::ranges::count(list, '|')); }

void FleetMetrics::ObserveProcesses(const std::vector<ProcessSample>& processes) {
    // cpu_ must observe first, so SecondsOf sees this snapshot; the groups' name and path form the
    // same key KeyOf made.
    cpu_.Observe(processes);
    groups_ = GroupByExecutable(processes);
    for (ExecutableGroup& group : groups_) group.CpuSeconds = cpu_.SecondsOf({group.Name, group.Path});
    processCount_ = processes.size();
}

void FleetMetrics::ObserveWarnings(const WarningFigures& figures, bool newProcessHit) {
    // Only conditions that started on this tick are counted, not ones still going on.
    const WarningEdges::Tick tick = edges_.Observe(figures);
    for (std::size_t i = 0; i < WarningConditionCount; ++i)
        if (tick.Started[i]) ++warnings_[i];
    if (newProcessHit) ++warnings_[WarningConditionCount];
}

MetricsPage FleetMetrics::Page(const PanelFigures& panel, int topCount) const {
    MetricsPage page;
    // Kilobytes times 1024, so 8,388,608 KB becomes 8,589,934,592 bytes.
    const double total = static_cast<double>(panel.TotalPhysKB) * 1024.0;
    const double available = static_cast<double>(panel.AvailPhysKB) * 1024.0;
    page.push_back(Single("korvane_memory_total_bytes", "Physical memory of the machine.", total));
    page.push_back(Single("korvane_memory_available_bytes", "Physical memory available.", available));
    page.push_back(Single("korvane_memory_used_bytes", "Physical memory in use.", total - available));
    page.push_back(Single("korvane_memory_load_ratio", "Memory load as the panel shows it, 0 to 1.",
                          panel.LoadPercent / 100.0));
    page.push_back(Single("korvane_cpu_load_ratio", "CPU load of the whole machine, 0 to 1.",
                          panel.CpuUsagePercent / 100.0));
    MetricFamily cores = Family("korvane_cpu_core_load_ratio", "CPU load of each logical processor, 0 to 1.");
    for (std::size_t core = 0; core < panel.CoreUsageRatios.size(); ++core)
        cores.Samples.push_back({{{"core", std::to_string(core)}}, panel.CoreUsageRatios[core]});
    page.push_back(std::move(cores));
    page.push_back(Single("korvane_processes", "Processes running at the latest snapshot.",
                          static_cast<double>(processCount_)));

    MetricFamily resident = Family("korvane_executable_resident_bytes",
                                   "Resident memory of the executables using the "
                                   "most, summed over their processes.");
    MetricFamily processes =
        Family("korvane_executable_processes", "Processes running each of those executables.");
    MetricFamily cpu = Family("korvane_executable_cpu_seconds_total",
                              "Processor time used by the processes of each of those executables, "
                              "ended ones included.",
                              MetricType::Counter);
    // A negative topCount becomes 0; with topCount 10 and 4 groups, 4 are shown.
    const std::size_t shown = std::min(groups_.size(), static_cast<std::size_t>(std::max(topCount, 0)));
    // groups_ is sorted by resident bytes, so all three families show the same executables. An
    // executable's CPU counter disappears from the page when it drops out of the top.
    for (std::size_t i = 0; i < shown; ++i) {
        const ExecutableGroup& group = groups_[i];
        resident.Samples.push_back(
            {{{"name", group.Name}, {"path", group.Path}}, static_cast<double>(group.ResidentBytes)});
        processes.Samples.push_back(
            {{{"name", group.Name}, {"path", group.Path}}, static_cast<double>(group.ProcessCount)});
        cpu.Samples.push_back({{{"name", group.Name}, {"path", group.Path}}, group.CpuSeconds});
    }
    page.push_back(std::move(resident));
    page.push_back(std::move(processes));
    page.push_back(std::move(cpu));

    page.push_back(Single("korvane_new_executables_total", "Executables found new since the start.",
                          newExecutables_, MetricType::Counter));
    page.push_back(Single("korvane_executable_changes_total",
                          "Archived executables whose content changed at their path since the start.",
                          executableChanges_, MetricType::Counter));
    MetricFamily warnings =
        Family("korvane_warnings_total", "Warning conditions that started, by kind.", MetricType::Counter);
    for (std::size_t i = 0; i < warnings_.size(); ++i)
        warnings.Samples.push_back({{{"kind", WarningKindLabels[i]}}, warnings_[i]});
    page.push_back(std::move(warnings));
    MetricFamily mail =
        Family("korvane_mail_reports_total", "E-mail reports by result.", MetricType::Counter);
    mail.Samples.push_back({{{"result", "sent"}}, mailSent_});
    mail.Samples.push_back({{{"result", "failed"}}, mailFailed_});
    page.push_back(std::move(mail));
    page.push_back(Single("korvane_antivirus_findings_total",
                          "Scans that reported a problem in the scanned file.", antivirusFindings_,
                          MetricType::Counter));
    MetricFamily scrapes =
        Family("korvane_exporter_scrapes_total", "Scrapes served, by path.", MetricType::Counter);
    MetricFamily duration =
        Family("korvane_exporter_last_scrape_duration_seconds",
               "Time the latest scrape of each path took to gather and arrange its figures.");
    // ExportedPagePaths indexes scrapes_ and lastScrapeSeconds_ in step.
    for (std::size_t i = 0; i < ExportedPagePaths.size(); ++i) {
        scrapes.Samples.push_back({{{"path", ExportedPagePaths[i]}}, scrapes_[i]});
        duration.Samples.push_back({{{"path", ExportedPagePaths[i]}}, lastScrapeSeconds_[i]});
    }
    page.push_back(std::move(scrapes));
    page.push_back(std::move(duration));
    return page;
}

MetricsPage FleetMetrics::ArchivePage(const DetectedCache& cache) {
    MetricsPage page;
    // New slots start with a NaN local time, which equals no time, so each converts on its first
    // use.
    firstSeen_.resize(static_cast<std::size_t>(cache.DetectedCount()),
                      {std::numeric_limits<DateTime>::quiet_NaN(), 0});
    MetricFamily info =
        Family("korvane_executable_info", "Every executable in the archive of detected processes.");
    MetricFamily firstSeen = Family("korvane_executable_first_seen_timestamp_seconds",
                                    "When each archived executable was first seen running.");
    MetricFamily tcp = Family("korvane_executable_tcp_endpoints",
                              "TCP endpoints each archived executable was seen using; none without.");
    MetricFamily udp =
        Family("korvane_executable_udp_endpoints", "UDP endpoints each archived executable was seen using.");
    for (int slot = 0; slot < cache.DetectedCount(); ++slot) {
        const TDetectedProcData& record = cache.Record(slot);
        std::vector<std::pair<std::string, std::string>> labels{{"name", record.Name}, {"path", record.Path}};
        auto& [local, seconds] = firstSeen_[static_cast<std::size_t>(slot)];
        // A slot of a cleared archive holds another record: its own sighting is converted.
        if (local != record.FirstDetected) {
            local = record.FirstDetected;
            // The conversion is cached and redone only when the slot's sighting changes.
            seconds = UnixSecondsFromLocal(local);
        }
        firstSeen.Samples.push_back({labels, seconds});
        // Most executables never use the network: only those that did have endpoint series, which
        // keeps a scrape of a full archive within its cost.
        if (const int count = EndpointCount(record.TcpLocalPorts); count > 0)
            tcp.Samples.push_back({labels, count * 1.0});
        if (const int count = EndpointCount(record.UdpPorts); count > 0)
            udp.Samples.push_back({labels, count * 1.0});
        // An empty label is no label to Prometheus: an executable of no package is sent without
        // the two, which spares a scrape their text.
        for (const auto& [label, text] : {std::pair{"package", &record.VersionInfo.ProductName},
                                          std::pair{"version", &record.VersionInfo.ProductVersion}})
            if (!text->empty()) labels.emplace_back(label, *text);
        // Each info series has value 1; the facts are carried by its labels.
        info.Samples.push_back({std::move(labels), 1});
    }
    page.push_back(std::move(info));
    page.push_back(std::move(firstSeen));
    page.push_back(std::move(tcp));
    page.push_back(std::move(udp));
    return page;
}

}  // namespace korvane
