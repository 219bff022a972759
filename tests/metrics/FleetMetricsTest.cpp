/*
 * Checks FleetMetrics and MetricsExport. FleetMetrics turns panel figures, process snapshots, the
 * detected-executables archive and counted events into pages of metric families. MetricsExport
 * starts or stops a metrics server as its options change. Page takes the panel figures and how
 * many of the largest executables to list, ArchivePage reads a DetectedCache, and the Observe and
 * Count methods add to state that later pages read. Find and LabelOf search a page by family name
 * and a sample by label name. ScriptedServer and RecordingLog stand in for the network server and
 * the notice log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/DateTime.h"
#include "metrics/FleetMetrics.h"
#include "metrics/MetricsExport.h"
#include "support/FixedTimeZone.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::SizeIs;

// A linear search by name. A missing family throws, which fails the calling test instead of
// letting it read a wrong family.
const MetricFamily& Find(const MetricsPage& page, const std::string& name) {
    for (const MetricFamily& family : page)
        if (family.Name == name) return family;
    throw std::runtime_error("no family " + name);
}
// A family of a page that is about to end would be read after it: keep the page first.
const MetricFamily& Find(MetricsPage&& page, const std::string& name) = delete;

std::string LabelOf(const MetricSample& sample, const std::string& name) {
    for (const auto& [label, value] : sample.Labels)
        if (label == name) return value;
    return "<none>";
}

// Builds a process with resident bytes and a found image path. Start time and CPU seconds are left
// as ProcessSample sets them.
ProcessSample Process(ProcessId pid, std::string name, std::string path, std::uint64_t bytes) {
    return {pid, MakeText(std::move(name)), bytes, {ImagePathKind::Found, MakeText(std::move(path))}};
}

TEST(FleetMetrics, ThePanelsFiguresInBaseUnits) {
    FleetMetrics metrics;
    PanelFigures panel;
    // Kilobyte figures are multiplied by 1024. 8,000,000 KB gives 8,192,000,000 bytes, and used
    // memory is total minus available: 6,000,000 KB, or 6,144,000,000 bytes.
    panel.TotalPhysKB = 8'000'000;
    panel.AvailPhysKB = 2'000'000;
    // Percentages become ratios: 75 gives 0.75 and 12.5 gives 0.125. Per-core ratios are already
    // ratios and pass through as they are, one sample per core, labelled with the core's index.
    panel.LoadPercent = 75;
    panel.CpuUsagePercent = 12.5;
    panel.CoreUsageRatios = {0.25, 1.0};
    metrics.ObserveProcesses({Process(1, "a", "/bin/a", 10), Process(2, "b", "/bin/b", 20)});
    const MetricsPage page = metrics.Page(panel, 20);
    EXPECT_EQ(Find(page, "korvane_memory_total_bytes").Samples[0].Value, 8'192'000'000.0);
    EXPECT_EQ(Find(page, "korvane_memory_available_bytes").Samples[0].Value, 2'048'000'000.0);
    EXPECT_EQ(Find(page, "korvane_memory_used_bytes").Samples[0].Value, 6'144'000'000.0);
    EXPECT_DOUBLE_EQ(Find(page, "korvane_memory_load_ratio").Samples[0].Value, 0.75);
    EXPECT_DOUBLE_EQ(Find(page, "korvane_cpu_load_ratio").Samples[0].Value, 0.125);
    const auto& cores = Find(page, "korvane_cpu_core_load_ratio").Samples;
    ASSERT_THAT(cores, SizeIs(2));
    EXPECT_EQ(LabelOf(cores[1], "core"), "1");
    EXPECT_EQ(cores[1].Value, 1.0);
    EXPECT_EQ(Find(page, "korvane_processes").Samples[0].Value, 2);
    // Across the whole page, a family is a counter exactly when its name ends in _total, and every
    // family carries help text.
    for (const MetricFamily& family : page) {
        EXPECT_EQ(family.Type == MetricType::Counter, family.Name.ends_with("_total")) << family.Name;
        EXPECT_FALSE(family.Help.empty()) << family.Name;
    }
}

// Executables are keyed by name and path together. The two big processes under /bin/big add up to
// 150 bytes, while /opt/big stays separate at 120. With a limit of 3 the order is nopath at 500,
// then 150, then 120, and mid (60) and small (5) are left out.
TEST(FleetMetrics, TheLargestExecutablesOnlyGroupedByNameAndPath) {
    FleetMetrics metrics;
    metrics.ObserveProcesses(
        {Process(1, "small", "/bin/small", 5),
         Process(2, "big", "/bin/big", 100),
         Process(3, "big", "/bin/big", 50),
         Process(4, "big", "/opt/big", 120),
         Process(5, "mid", "/bin/mid", 60),
         {6, MakeText("nopath"), 500, {ImagePathKind::Failed, MakeText("Permission denied")}}});
    const MetricsPage page = metrics.Page({}, 3);
    const auto& resident = Find(page, "korvane_executable_resident_bytes").Samples;
    ASSERT_THAT(resident, SizeIs(3));
    EXPECT_EQ(LabelOf(resident[0], "name"), "nopath");
    EXPECT_EQ(LabelOf(resident[0], "path"), "") << "an error text is no path";
    EXPECT_EQ(LabelOf(resident[1], "path"), "/bin/big");
    EXPECT_EQ(resident[1].Value, 150);
    EXPECT_EQ(LabelOf(resident[2], "path"), "/opt/big");
    const auto& counts = Find(page, "korvane_executable_processes").Samples;
    EXPECT_EQ(counts[1].Value, 2);
    // The process count covers every process in the snapshot, not just the listed executables.
    EXPECT_EQ(Find(page, "korvane_processes").Samples[0].Value, 6);
}

// The processor time of an executable that falls out of the largest and comes back is counted
// on meanwhile: its series goes on where it left off, with the time of its ended processes.
TEST(FleetMetrics, ACpuCounterThatLeavesTheTopAndComesBack) {
    // The start time is derived from the PID, so each new PID also counts as a new process.
    const auto process = [](ProcessId pid, const char* name, std::uint64_t bytes, double seconds) {
        ProcessSample sample = Process(pid, name, std::string("/bin/") + name, bytes);
        sample.StartTime = pid * 10;
        sample.CpuSeconds = seconds;
        return sample;
    };
    const auto exported = [](const FleetMetrics& metrics) {
        const MetricsPage page = metrics.Page({}, 1);
        std::vector<std::string> series;
        for (const MetricSample& s : Find(page, "korvane_executable_cpu_seconds_total").Samples)
            series.push_back(LabelOf(s, "name") + "=" + std::to_string(s.Value));
        return series;
    };
    FleetMetrics metrics;
    // The db processes hold 600 bytes and 15 CPU seconds between them, and web holds 50 bytes.
    // With a limit of 1, only db=15 is listed.
    metrics.ObserveProcesses({process(1, "db", 500, 10), process(2, "db", 100, 5), process(3, "web", 50, 1)});
    EXPECT_THAT(exported(metrics), ElementsAre("db=15.000000"));
    // One db process ends, and web grows past db meanwhile.
    metrics.ObserveProcesses({process(1, "db", 100, 12), process(3, "web", 900, 3)});
    // web's 900 bytes now outweigh db's 100, so only web=3 is listed. db's time, 5 from its ended
    // process plus 12, is still being kept.
    EXPECT_THAT(exported(metrics), ElementsAre("web=3.000000"));
    // db's processes total 1000 bytes and overtake web's 50 again, so db's series comes back.
    metrics.ObserveProcesses({process(1, "db", 100, 12), process(4, "db", 900, 1), process(3, "web", 50, 4)});
    EXPECT_THAT(exported(metrics), ElementsAre("db=18.000000")) << "5 ended, 12 and 1 running";
}

TEST(FleetMetrics, TheArchiveOfExecutablesWithItsTexts) {
    DetectedCache cache;
    TDetectedProcData record;
    record.Name = "tool \"x\"";
    record.Path = "/usr/bin/tool\\x";
    record.FirstDetected = EncodeDateTime({2024, 3, 15, 14, 30, 5, 0});
    // Ports are stored as "|"-terminated lists: "22|80|" counts as two TCP endpoints and "53|" as
    // one UDP endpoint.
    record.TcpLocalPorts = "22|80|";
    record.UdpPorts = "53|";
    record.VersionInfo.ProductName = "tool-pkg";
    record.VersionInfo.ProductVersion = "1.2-3";
    ASSERT_TRUE(cache.AddDetected(record));
    // The second record has no ports, so it gets no endpoint series. The third also loses its
    // version info, so its info series carries only name and path labels.
    record.Name = "other";
    record.TcpLocalPorts = record.UdpPorts = "";
    ASSERT_TRUE(cache.AddDetected(record));
    record.Name = "unpackaged";
    record.VersionInfo = {};
    ASSERT_TRUE(cache.AddDetected(record));

    const MetricsPage page = FleetMetrics{}.ArchivePage(cache);
    std::vector<std::string> families;
    for (const MetricFamily& family : page) families.push_back(family.Name);
    EXPECT_THAT(families,
                ElementsAre("korvane_executable_info", "korvane_executable_first_seen_timestamp_seconds",
                            "korvane_executable_tcp_endpoints", "korvane_executable_udp_endpoints"))
        << "the series that grow with the archive, and only those";
    const auto& info = Find(page, "korvane_executable_info").Samples;
    ASSERT_THAT(info, SizeIs(3));
    // Quotes and backslashes come back in the label values exactly as they were stored.
    EXPECT_EQ(LabelOf(info[0], "name"), "tool \"x\"");
    EXPECT_EQ(LabelOf(info[0], "path"), "/usr/bin/tool\\x");
    EXPECT_EQ(LabelOf(info[0], "package"), "tool-pkg");
    EXPECT_EQ(LabelOf(info[0], "version"), "1.2-3");
    EXPECT_EQ(info[0].Value, 1);
    EXPECT_THAT(info[2].Labels, ElementsAre(Pair("name", "unpackaged"), Pair("path", "/usr/bin/tool\\x")))
        << "an empty label is none";
    EXPECT_EQ(Find(page, "korvane_executable_tcp_endpoints").Samples[0].Value, 2);
    EXPECT_EQ(Find(page, "korvane_executable_udp_endpoints").Samples[0].Value, 1);
    EXPECT_THAT(Find(page, "korvane_executable_tcp_endpoints").Samples, SizeIs(1))
        << "no series for no endpoints";
}

#ifndef _WIN32
using test::FixedTimeZone;

// Each record's first sighting is a local time of its own date: one from winter and one from
// summer keep their own offsets, whatever the offset is today. The conversions are kept between
// scrapes, and a cleared archive's slots, refilled with other records, get their own.
TEST_F(FixedTimeZone, FirstSeenStampsKeepTheOffsetOfTheirOwnDate) {
    // The zone is pinned so the expected UTC seconds hold on any machine: 14:30:05 winter local
    // time is 13:30:05 UTC, one hour back, and the summer record is two hours ahead of UTC.
    Use("Europe/Berlin");
    const struct {
        DateTimeParts Local;
        double Unix;
    } records[] = {
        {{2024, 3, 15, 14, 30, 5, 0}, 1710509405},  // 13:30:05 UTC, winter time
        {{2024, 3, 31, 3, 30, 0, 0}, 1711848600},   // 01:30 UTC, just after the clocks went on
        {{2024, 7, 1, 14, 0, 0, 0}, 1719835200},    // 12:00 UTC, summer time
    };
    DetectedCache cache;
    // Clears the archive, then adds the records in the given range. Each is named after the number
    // of records already in the cache, so refilled slots are named from p0 on.
    const auto fill = [&](auto first, auto last) {
        cache.ClearDetectedCache();
        for (auto r = first; r != last; ++r) {
            TDetectedProcData record;
            record.Name = "p" + std::to_string(cache.DetectedCount());
            record.Path = "/usr/bin/" + record.Name;
            record.FirstDetected = EncodeDateTime(r->Local);
            ASSERT_TRUE(cache.AddDetected(record));
        }
    };
    const auto stamps = [&](FleetMetrics& metrics) {
        std::vector<double> seconds;
        const auto page = metrics.ArchivePage(cache);
        for (const MetricSample& s : Find(page, "korvane_executable_first_seen_timestamp_seconds").Samples)
            seconds.push_back(s.Value);
        return seconds;
    };
    using ::testing::DoubleNear;
    FleetMetrics metrics;
    fill(std::begin(records), std::end(records));
    // A tolerance of a millisecond allows for the conversion through the encoded date-time value.
    const auto inOrder = ElementsAre(DoubleNear(records[0].Unix, 0.001), DoubleNear(records[1].Unix, 0.001),
                                     DoubleNear(records[2].Unix, 0.001));
    EXPECT_THAT(stamps(metrics), inOrder);
    EXPECT_THAT(stamps(metrics), inOrder) << "kept between scrapes";
    // Refills the cleared archive in reverse order without the first record: slot p0 now holds the
    // summer record and p1 the one after the clock change. The stamps must follow the new records
    // rather than the ones the slots held before.
    fill(std::rbegin(records), std::rend(records) - 1);
    EXPECT_THAT(stamps(metrics),
                ElementsAre(DoubleNear(records[2].Unix, 0.001), DoubleNear(records[1].Unix, 0.001)))
        << "a cleared archive's slots hold other records";
}
#endif

TEST(FleetMetrics, CountersGrowWithTheRunsEvents) {
    FleetMetrics metrics;
    WarningFigures f;
    f.SystemLoadHit = true;
    metrics.ObserveWarnings(f, false);
    metrics.ObserveWarnings(f, true);
    f.SystemLoadHit = false;
    f.ProcessCountHit = true;
    metrics.ObserveWarnings(f, false);
    // ProcessCountHit is an optional: reset leaves it unset rather than false.
    f.ProcessCountHit.reset();
    metrics.ObserveWarnings(f, false);
    f.SystemLoadHit = true;
    metrics.ObserveWarnings(f, false);
    metrics.CountNewExecutable();
    metrics.CountNewExecutable();
    metrics.CountMailReport(true);
    metrics.CountMailReport(false);
    metrics.CountMailReport(false);
    metrics.CountAntivirusFinding();
    metrics.CountExecutableChange();
    // Each path keeps its own scrape count and only its most recent duration. The archive's two
    // scrapes count 2 and report 0.008, the later of the two.
    metrics.CountScrape(ExportedPage::Figures, 0.002);
    metrics.CountScrape(ExportedPage::Archive, 0.009);
    metrics.CountScrape(ExportedPage::Archive, 0.008);
    const MetricsPage page = metrics.Page({}, 20);
    std::vector<std::string> warnings;
    for (const MetricSample& s : Find(page, "korvane_warnings_total").Samples)
        warnings.push_back(LabelOf(s, "kind") + "=" + std::to_string(static_cast<int>(s.Value)));
    // new_program counts the one call whose second argument was true, and cpu_usage is listed at
    // zero although it was never hit.
    EXPECT_THAT(warnings, ElementsAre("memory_load=2", "cpu_usage=0", "process_count=1", "new_program=1"));
    EXPECT_EQ(Find(page, "korvane_new_executables_total").Samples[0].Value, 2);
    const auto& mail = Find(page, "korvane_mail_reports_total").Samples;
    EXPECT_EQ(LabelOf(mail[1], "result"), "failed");
    EXPECT_EQ(mail[1].Value, 2);
    EXPECT_EQ(Find(page, "korvane_antivirus_findings_total").Samples[0].Value, 1);
    EXPECT_EQ(Find(page, "korvane_executable_changes_total").Samples[0].Value, 1);
    const auto byPath = [&](const char* family) {
        std::vector<std::string> series;
        for (const MetricSample& s : Find(page, family).Samples)
            series.push_back(LabelOf(s, "path") + "=" + std::to_string(s.Value));
        return series;
    };
    EXPECT_THAT(byPath("korvane_exporter_scrapes_total"),
                ElementsAre("/metrics=1.000000", "/metrics/archive=2.000000"));
    EXPECT_THAT(byPath("korvane_exporter_last_scrape_duration_seconds"),
                ElementsAre("/metrics=0.002000", "/metrics/archive=0.008000"));
}

// Records each listen with its address, and each close. With refuse set, a listen fails the way a
// taken port would; otherwise the served pages are kept so the test can call them itself.
class ScriptedServer final : public MetricsServer {
public:
    Status Listen(const ListenAddress& address, const std::vector<ServedPage>& pages) override {
        calls.push_back("listen " + address.Text());
        if (refuse) return Status::Failure(address.Text() + ": address in use");
        served = pages;
        return Status::Success();
    }
    void Close() override { calls.push_back("close"); }
    std::vector<std::string> calls;
    bool refuse = false;
    std::vector<ServedPage> served;
};

// Keeps every event log line, so the test can count the notices.
class RecordingLog final : public NoticeLog {
public:
    void AddEventLogLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

TEST(MetricsExport, FollowsTheOptionsAndTellsATakenPortOnce) {
    ExportSettings options;
    FixedClock clock;
    ScriptedServer server;
    RecordingLog log;
    std::vector<std::string> scraped;
    // Each served page records its own path when called, which shows which page function a path is
    // wired to.
    const auto page = [&](std::string path) {
        return ServedPage{path, [&scraped, path] {
                              scraped.push_back(path);
                              return MetricsPage{};
                          }};
    };
    {
        MetricsExport endpoint(options, clock, server, log, {page("/metrics"), page("/metrics/archive")});
        endpoint.Apply();
        EXPECT_TRUE(server.calls.empty()) << "off by default";

        options.Metrics = true;
        server.refuse = true;
        // Two applies against a refused port make two listen attempts but write only one notice.
        endpoint.Apply();
        endpoint.Apply();
        EXPECT_FALSE(endpoint.Listening());
        ASSERT_THAT(log.lines, SizeIs(1));
        EXPECT_THAT(log.lines[0], HasSubstr("METRICS ENDPOINT NOT STARTED: 127.0.0.1:9464: address in use"));

        server.refuse = false;
        options.MetricsListen = *ParseListenAddress("0.0.0.0:9100");
        endpoint.Apply();
        EXPECT_TRUE(endpoint.Listening());
        ASSERT_THAT(log.lines, SizeIs(2));
        EXPECT_THAT(log.lines[1], HasSubstr("LISTENING: http://0.0.0.0:9100/metrics and /metrics/archive "
                                            "(reachable from other machines)"));
        ASSERT_THAT(server.served, SizeIs(2));
        EXPECT_EQ(server.served[1].Path, "/metrics/archive");
        server.served[1].Page();
        server.served[0].Page();
        EXPECT_THAT(scraped, ElementsAre("/metrics/archive", "/metrics")) << "each path asks its own page";

        // Switching metrics off closes the server. The second close in the expected calls comes
        // from the endpoint being destroyed at the end of the block.
        options.Metrics = false;
        endpoint.Apply();
        EXPECT_FALSE(endpoint.Listening());
    }
    EXPECT_THAT(server.calls, ElementsAre("listen 127.0.0.1:9464", "listen 127.0.0.1:9464",
                                          "listen 0.0.0.0:9100", "close", "close"));
}

}  // namespace
}  // namespace korvane
