/*
 * Runs Korvane with its metrics endpoint on, beside a Prometheus server and a probe program, and
 * checks what the server scrapes. Each side gets a loopback port from FreePort, and the server's
 * configuration points two scrape jobs at Korvane's port. The test then reads results through the
 * server's query API, using Get, Escaped and FirstValue, polling with WaitUntil until a figure
 * appears or the bound passes. It checks the total-memory figure against /proc/meminfo, looks for
 * the probe in the archive series, and checks that the archive scrape counter grows.
 */
#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>

#include "ProgramFolder.h"
#include "settings/ExportSettings.h"
#include "settings/PasswordFile.h"
#include "settings/SettingsFile.h"
#include "support/ChildProgram.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Limits for a loaded machine; a healthy run takes a fraction of each.
constexpr auto ServerBound = 120s;

// A port nothing listens on now, from the system.
int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays zero from the value-initialisation, so bind lets the system choose a free
    // port, and getsockname then reads which one it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

// Used as curl's write callback. Returning the full size*count tells curl every byte was taken; a
// smaller return would make curl end the transfer with an error.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The body of a GET, empty when the server does not answer.
std::string Get(const std::string& url) {
    std::string body;
    // curl_easy_cleanup is the deleter, so the handle is released on every return path.
    const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 10L);
    // A refused connection, a timeout or any other curl error gives an empty body. FirstValue then
    // finds nothing, and a polling WaitUntil simply tries again.
    if (curl_easy_perform(curl.get()) != CURLE_OK) return {};
    return body;
}

std::string Escaped(const std::string& text) {
    std::string out;
    // Percent-encodes the PromQL expression so its braces, quotes and spaces survive in the query
    // string.
    char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
    out = escaped;
    curl_free(escaped);
    return out;
}

// The value of the first series a query gives, as the server's JSON writes it; empty for none.
std::optional<double> FirstValue(const std::string& json) {
    // The query API writes each sample as [timestamp,"value"], with the value as a string. For
    // example, "value":[12.5,"3"] captures 3 and gives 3.0.
    static const std::regex value(R"re("value":\[[0-9.]+,"([^"]+)"\])re");
    std::smatch match;
    if (!std::regex_search(json, match, value)) return std::nullopt;
    return std::strtod(match[1].str().c_str(), nullptr);
}

std::uint64_t MemTotalBytes() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kb = 0;
    // Each line reads as a key and a number, such as "MemTotal: 16384000 kB". The ignore skips the
    // unit and the rest of the line; this example gives 16777216000 bytes. Without a MemTotal line
    // the result is 0.
    while (meminfo >> key >> kb) {
        if (key == "MemTotal:") return kb * 1024;
        meminfo.ignore(256, '\n');
    }
    return 0;
}

// Korvane with its metrics endpoint on, as its user runs it, scraped every second by a Prometheus
// server of the test's own on the loopback.
struct MetricsLive : ::testing::Test {
    test::TempFolder folder;
    test::TempFolder home;
    test::TempFolder server{"data"};
    // Both ports are chosen when the fixture is built, before either program starts.
    int korvanePort = FreePort();
    int serverPort = FreePort();
    std::unique_ptr<test::ChildProgram> korvane, prometheus, probe;

    std::string Query(const std::string& expression) {
        return Get("http://127.0.0.1:" + std::to_string(serverPort) +
                   "/api/v1/query?query=" + Escaped(expression));
    }
};

TEST_F(MetricsLive, APrometheusServerScrapesTheFiguresTheArchiveAndGrowingCounters) {
    if (!fs::exists("/usr/bin/prometheus"))
        GTEST_SKIP() << "no Prometheus server (Debian package prometheus)";
    test::LayOutProgramFolder(folder);
    Settings settings;
    settings.TermsAccepted = true;
    settings.CheckBoxShowQuestions = false;
    settings.TrackBarVal = 1;
    ASSERT_TRUE(WriteSettingsFile(folder / SettingsFileName, settings));
    ASSERT_TRUE(WritePasswordFile(folder / PasswordFileName, "pw"));
    ExportSettings exported;
    exported.Metrics = true;
    exported.MetricsListen.Port = static_cast<std::uint16_t>(korvanePort);
    ASSERT_TRUE(ExportSettingsStore(folder / ExportFileName).Save(exported));

    // A program of a name no machine has run before, for the archive to find.
    const std::string probeName = "korvane-probe-" + std::to_string(::getpid());
    fs::copy_file(KORVANE_PROBE_PROGRAM, folder / probeName);
    probe = std::make_unique<test::ChildProgram>(folder / probeName, std::vector<std::string>{},
                                                 folder / "probe.txt");
    korvane = std::make_unique<test::ChildProgram>(folder / "KorvaneFree", test::OffscreenSession(home),
                                                   folder / "output.txt");

    // The figures and the archive, each at its own path, as a fleet's server scrapes them.
    const std::string target =
        "    static_configs:\n      - targets: ['127.0.0.1:" + std::to_string(korvanePort) + "']\n";
    // The two jobs scrape the same target, the second at /metrics/archive, so the job label tells
    // the two paths apart in queries.
    test::WriteBytes(server / "prometheus.yml",
                     "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                     "scrape_configs:\n  - job_name: korvane\n" +
                         target + "  - job_name: korvane_archive\n    metrics_path: /metrics/archive\n" +
                         target);
    prometheus = std::make_unique<test::ChildProgram>(
        "/usr/bin/prometheus", std::vector<std::string>{}, server / "prometheus.txt",
        std::vector<std::string>{"--config.file=" + (server / "prometheus.yml").string(),
                                 "--storage.tsdb.path=" + (server / "data").string(),
                                 "--web.listen-address=127.0.0.1:" + std::to_string(serverPort)});

    std::optional<double> memory;
    // The assignment inside the condition keeps the value from the query that succeeded, for the
    // comparison below.
    ASSERT_TRUE(test::WaitUntil(
        [&] { return (memory = FirstValue(Query("korvane_memory_total_bytes"))).has_value(); }, ServerBound))
        << "no memory figure scraped; Korvane said:\n"
        << test::ReadBytes(folder / "output.txt") << "\nthe server said:\n"
        << test::ReadBytes(server / "prometheus.txt");
    // A tolerance of 1024 bytes allows for meminfo counting in whole kilobytes.
    EXPECT_NEAR(*memory, static_cast<double>(MemTotalBytes()), 1024.0);

    const std::string info = "korvane_executable_info{job=\"korvane_archive\",name=\"" + probeName + "\"}";
    std::string series;
    EXPECT_TRUE(test::WaitUntil([&] { return FirstValue(series = Query(info)) == 1.0; }, ServerBound))
        << series;
    EXPECT_THAT(series, ::testing::HasSubstr(fs::canonical(folder / probeName).string()));

    // "or vector(0)" makes the query answer 0 when no series matches; an empty answer would give
    // nullopt and fail the comparison.
    EXPECT_EQ(FirstValue(Query("count(korvane_executable_info{job=\"korvane\"}) or vector(0)")), 0.0)
        << "the archive is not on /metrics";

    const std::string archiveScrapes = "korvane_exporter_scrapes_total{path=\"/metrics/archive\"}";
    // This first reading is the baseline. The wait below passes only once a later scrape has
    // raised the counter, and value_or(0) counts a missing answer as no growth.
    const auto scrapes = FirstValue(Query(archiveScrapes));
    ASSERT_TRUE(scrapes);
    EXPECT_TRUE(test::WaitUntil([&] { return FirstValue(Query(archiveScrapes)).value_or(0) > *scrapes; },
                                ServerBound));

    // The server is stopped first, then Korvane; each must end within a minute.
    prometheus->Signal(SIGTERM);
    EXPECT_TRUE(prometheus->WaitForEnd(60s)) << "the server did not stop";
    korvane->Signal(SIGTERM);
    EXPECT_TRUE(korvane->WaitForEnd(60s)) << test::ReadBytes(folder / "output.txt");
}

}  // namespace
}  // namespace korvane
