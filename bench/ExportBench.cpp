// The cost of the metrics endpoint: one scrape's gathering, arranging and text at 2,000 archived
// executables, of the figures' path and of the archive's, and the resident memory the endpoint's
// server takes.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "detection/DetectedCache.h"
#include "metrics/FleetMetrics.h"
#include "metrics/PrometheusEndpoint.h"

namespace korvane {
namespace {

DetectedCache FullCache() {
    DetectedCache cache;
    for (int i = 0; i < DetectedCacheSlots; ++i) {
        TDetectedProcData record;
        record.Name = "program-" + std::to_string(i);
        record.Path = "/usr/lib/some-package-" + std::to_string(i % 300) + "/bin/" + record.Name;
        // Sightings spread over weeks, each at its own fraction of a second as the clock gives it.
        record.FirstDetected = 45000 + i / 100.0 + i * 0.37 / 86400.0;
        // One executable in ten seen on the network.
        if (i % 10 == 0) {
            record.TcpLocalPorts = "22|443|";
            record.UdpPorts = "53|";
        }
        record.VersionInfo.ProductName = "some-package-" + std::to_string(i % 300);
        record.VersionInfo.ProductVersion = "1.2." + std::to_string(i % 17) + "-1";
        cache.AddDetected(std::move(record));
    }
    return cache;
}

std::vector<ProcessSample> RunningProcesses() {
    std::vector<ProcessSample> processes;
    for (int i = 0; i < 400; ++i)
        processes.push_back(
            {static_cast<ProcessId>(1000 + i),
             MakeText("program-" + std::to_string(i % 150)),
             static_cast<std::uint64_t>(i) * 4096 * 1000,
             {ImagePathKind::Found, MakeText("/usr/bin/program-" + std::to_string(i % 150))}});
    return processes;
}

PanelFigures Panel() {
    PanelFigures panel;
    panel.TotalPhysKB = 16'000'000;
    panel.AvailPhysKB = 9'000'000;
    panel.LoadPercent = 44;
    panel.CpuUsagePercent = 3;
    panel.CoreUsageRatios.assign(8, 0.03);
    return panel;
}

// The program's figures and archive as a scrape finds them, serving both paths as the program does.
struct Exported {
    DetectedCache Cache = FullCache();
    FleetMetrics Metrics;
    Exported() { Metrics.ObserveProcesses(RunningProcesses()); }

    MetricsPage Page(ExportedPage which) {
        return which == ExportedPage::Archive ? Metrics.ArchivePage(Cache) : Metrics.Page(Panel(), 20);
    }
    Status Listen(PrometheusEndpoint& endpoint, std::uint16_t port) {
        ListenAddress address;
        address.Port = port;
        return endpoint.Listen(
            address, {{PathOf(ExportedPage::Figures), [this] { return Page(ExportedPage::Figures); }},
                      {PathOf(ExportedPage::Archive), [this] { return Page(ExportedPage::Archive); }}});
    }
};

// What a scrape costs the program's thread: the page from the figures at hand. Argument: 0 for
// /metrics, 1 for /metrics/archive.
void BM_ScrapePage(benchmark::State& state) {
    Exported exported;
    const auto which = static_cast<ExportedPage>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(exported.Page(which));
    std::size_t series = 0;
    for (const auto& family : exported.Page(which)) series += family.Samples.size();
    state.counters["series"] = static_cast<double>(series);
    state.SetLabel(PathOf(which));
}
BENCHMARK(BM_ScrapePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// GET of a path on the loopback, read to its end, asking for a gzip body as a Prometheus server
// does when gzip is set; the bytes received.
std::size_t Fetch(std::uint16_t port, const std::string& path, bool gzip) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::size_t received = 0;
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" +
                                    (gzip ? "Accept-Encoding: gzip\r\n" : "") + "\r\n";
        if (::write(s, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
            char buffer[65536];
            for (ssize_t n; (n = ::read(s, buffer, sizeof buffer)) > 0;)
                received += static_cast<std::size_t>(n);
        }
    }
    ::close(s);
    return received;
}

// The whole scrape over HTTP: the page, the library's families, the text and, when asked, its
// compression, as a scraper gets it; the CPU time is the whole process's, the endpoint's thread
// and the client's reads included. Arguments: the port, 1 to ask for gzip, and 0 for /metrics or 1
// for /metrics/archive.
void BM_ScrapeOverHttp(benchmark::State& state) {
    Exported exported;
    PrometheusEndpoint endpoint;
    const auto port = static_cast<std::uint16_t>(state.range(0));
    if (!exported.Listen(endpoint, port)) {
        state.SkipWithError("the port is taken");
        return;
    }
    const std::string path = PathOf(static_cast<ExportedPage>(state.range(2)));
    std::size_t bytes = 0;
    for (auto _ : state) bytes = Fetch(port, path, state.range(1) != 0);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(path + (state.range(1) != 0 ? " gzip" : " plain"));
}
BENCHMARK(BM_ScrapeOverHttp)
    ->Args({39464, 0, 0})
    ->Args({39466, 1, 0})
    ->Args({39467, 0, 1})
    ->Args({39468, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

long ResidentKB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// The resident memory an idle endpoint adds to the program, and what a scrape of each path leaves
// behind.
void BM_EndpointResidentMemory(benchmark::State& state) {
    Exported exported;
    for (auto _ : state) {
        const long before = ResidentKB();
        PrometheusEndpoint endpoint;
        constexpr std::uint16_t port = 39465;
        if (!exported.Listen(endpoint, port)) {
            state.SkipWithError("the port is taken");
            return;
        }
        const long listening = ResidentKB();
        for (const char* path : ExportedPagePaths) Fetch(port, path, true);
        state.counters["idle_endpoint_KB"] = static_cast<double>(listening - before);
        state.counters["after_scrape_KB"] = static_cast<double>(ResidentKB() - before);
    }
}
BENCHMARK(BM_EndpointResidentMemory)->Iterations(1);

}  // namespace
}  // namespace korvane
