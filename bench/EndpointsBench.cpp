// One endpoint attribution for a whole detection pass (every running process served, as on a
// "Refresh TCP") and for the one process the network monitor watches, against the bare cost of
// reading the four socket tables and the fd links of the same processes; at the machine's own
// process count and with 1,000 extra processes that hold a socket each, which the benchmark
// starts itself.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/linux/LinuxPlatform.h"

namespace korvane {
namespace {

// Children that each bind a UDP socket of their own on loopback and sleep until the benchmark
// ends them; the constructor returns once every socket is there.
class SocketHolders {
public:
    explicit SocketHolders(int count) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(ready[0]);
                const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                const char bound =
                    fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
                if (::write(ready[1], &bound, 1) != 1) ::_exit(1);
                for (;;) ::pause();
            }
            if (pid < 0) {
                std::perror("fork");
                break;
            }
            pids_.push_back(pid);
        }
        ::close(ready[1]);
        char bound = 0;
        for (std::size_t i = 0; i < pids_.size(); ++i)
            if (::read(ready[0], &bound, 1) != 1) break;
        ::close(ready[0]);
    }
    ~SocketHolders() {
        for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }
    SocketHolders(const SocketHolders&) = delete;
    SocketHolders& operator=(const SocketHolders&) = delete;

private:
    std::vector<pid_t> pids_;
};

std::vector<ProcessId> RunningPids() {
    std::vector<ProcessId> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        ProcessId pid = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error == std::errc() && end == name.data() + name.size()) pids.push_back(pid);
    }
    return pids;
}

// The floor of the tables: each of the four read whole, nothing interpreted.
std::size_t ReadTables() {
    static std::array<char, 64 * 1024> buffer;
    std::size_t bytes = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6", "/proc/net/udp", "/proc/net/udp6"}) {
        const int fd = ::open(table, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        for (ssize_t count; (count = ::read(fd, buffer.data(), buffer.size())) > 0;)
            bytes += static_cast<std::size_t>(count);
        ::close(fd);
    }
    return bytes;
}

// The floor of the fd scan: every fd link of every process read once, nothing interpreted.
std::size_t ReadFdLinks(const std::vector<ProcessId>& pids) {
    std::array<char, 64> link;
    std::size_t links = 0;
    for (const ProcessId pid : pids) {
        const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            continue;
        }
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                links += ::readlinkat(fd, entry->d_name, link.data(), link.size()) > 0;
        ::closedir(dir);
    }
    return links;
}

void Describe(benchmark::State& state, std::size_t processes) {
    state.counters["processes"] = static_cast<double>(processes);
}

void BM_FloorTables(benchmark::State& state) {
    const SocketHolders extra(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ReadTables());
    Describe(state, RunningPids().size());
}

void BM_FloorFdScan(benchmark::State& state) {
    const SocketHolders extra(static_cast<int>(state.range(0)));
    const std::vector<ProcessId> pids = RunningPids();
    std::size_t links = 0;
    for (auto _ : state) benchmark::DoNotOptimize(links = ReadFdLinks(pids));
    Describe(state, pids.size());
    state.counters["fd_links"] = static_cast<double>(links);
}

// Every running process served at once, as the pass after "Refresh TCP" asks.
void BM_PassAttribution(benchmark::State& state) {
    const SocketHolders extra(static_cast<int>(state.range(0)));
    const std::vector<ProcessId> pids = RunningPids();
    LinuxPlatform platform;
    std::size_t rows = 0;
    for (auto _ : state) {
        const Result<EndpointTables> tables = platform.ReadEndpoints(pids);
        if (!tables) {
            state.SkipWithError(tables.Error().c_str());
            return;
        }
        rows = tables->Tcp.size() + tables->Udp.size();
    }
    Describe(state, pids.size());
    state.counters["rows"] = static_cast<double>(rows);
}

// The platform part of one network monitor tick: the tables and one process's fds.
void BM_OneProcessAttribution(benchmark::State& state) {
    const SocketHolders extra(static_cast<int>(state.range(0)));
    const std::vector<ProcessId> self = {static_cast<ProcessId>(::getpid())};
    LinuxPlatform platform;
    for (auto _ : state) benchmark::DoNotOptimize(platform.ReadEndpoints(self));
    Describe(state, RunningPids().size());
}

// The floor of that tick.
void BM_FloorOneProcess(benchmark::State& state) {
    const SocketHolders extra(static_cast<int>(state.range(0)));
    const std::vector<ProcessId> self = {static_cast<ProcessId>(::getpid())};
    for (auto _ : state) benchmark::DoNotOptimize(ReadTables() + ReadFdLinks(self));
}

BENCHMARK(BM_FloorTables)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorFdScan)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassAttribution)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorOneProcess)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneProcessAttribution)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane
