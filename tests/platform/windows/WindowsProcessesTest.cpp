/*
 * Checks the Windows platform's view of processes and network endpoints, using the test process
 * itself as the known subject. The snapshot entry for its own PID must agree with the executable's
 * path, the detailed enumeration with IdentifyProcess, and the endpoint tables with sockets the
 * test binds on loopback. OwnSocket owns each socket for the test's length, and the
 * WindowsEndpoints fixture brackets every such test with WSAStartup and WSACleanup. An impossible
 * PID checks the not-running answers.
 */
#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <filesystem>

#include "common/AsciiCase.h"
#include "platform/OwnProgram.h"
#include "platform/windows/WindowsPlatform.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Compares spelling first and falls back to asking the file system whether both name the same
// file, so a path differing only in form still matches.
bool SamePath(const std::string& a, const fs::path& b) {
    return fs::path(a) == b || fs::equivalent(fs::path(a), b);
}

TEST(WindowsProcesses, TheTestItselfIsInTheSnapshotWithItsPathAndWorkingSet) {
    WindowsPlatform platform;
    const ProcessId own = platform.CurrentProcessId();
    const std::vector<ProcessSample> processes = platform.EnumerateProcesses();
    const auto self =
        std::find_if(processes.begin(), processes.end(), [&](const auto& p) { return p.PID == own; });
    ASSERT_NE(self, processes.end());
    EXPECT_EQ(self->Path.Kind, ImagePathKind::Found) << TextOf(self->Path.Text);
    EXPECT_TRUE(SamePath(StringOf(self->Path.Text), OwnExecutablePath())) << TextOf(self->Path.Text);
    EXPECT_EQ(fs::path(StringOf(self->ImageName)), OwnExecutablePath().filename());
    EXPECT_GT(self->WorkingSetBytes, 0u);
    EXPECT_GT(platform.ReadWorkingSetSize(own), 0u);
    EXPECT_EQ(TextOf(platform.QueryProcessImagePath(own).Text), TextOf(self->Path.Text));
}

TEST(WindowsProcesses, TheDetailsGiveTheIdentityAndTimesThatMove) {
    WindowsPlatform platform;
    const ProcessId own = platform.CurrentProcessId();
    const Result<ProcessIdentity> identity = platform.IdentifyProcess(own);
    ASSERT_TRUE(identity) << identity.Error();
    EXPECT_EQ(identity->PID, own);

    const DetailedProcesses first = platform.EnumerateProcessesWithDetails();
    ASSERT_EQ(first.Processes.size(), first.Details.size());
    ASSERT_TRUE(first.MachineCpuTime);
    const auto at = std::find_if(first.Processes.begin(), first.Processes.end(),
                                 [&](const auto& p) { return p.PID == own; }) -
                    first.Processes.begin();
    ASSERT_LT(static_cast<std::size_t>(at), first.Processes.size());
    const ProcessDetails& details = first.Details[static_cast<std::size_t>(at)];
    EXPECT_TRUE(details.Read);
    EXPECT_EQ(details.StartTime, identity->StartTime);
    EXPECT_FALSE(details.User.empty());
    // The plain snapshot carries the same identity, and the time in seconds.
    const ProcessSample& sample = first.Processes[static_cast<std::size_t>(at)];
    EXPECT_EQ(sample.StartTime, identity->StartTime);
    // CpuTime is in 100-nanosecond units, so dividing by 1e7 gives seconds: 25,000,000 units are
    // 2.5 s.
    EXPECT_DOUBLE_EQ(sample.CpuSeconds, static_cast<double>(details.CpuTime) / 1e7);

    // The machine's counter moves while this process works.
    volatile std::uint64_t sum = 0;
    std::optional<std::uint64_t> later;
    // Spins at most 1000 rounds of busy work, sampling after each, and stops as soon as the
    // machine counter passes the first reading; volatile keeps the loop from being optimized away.
    for (int round = 0; round < 1000 && (!later || *later <= *first.MachineCpuTime); ++round) {
        for (int i = 0; i < 2'000'000; ++i) sum = sum + static_cast<std::uint64_t>(i);
        later = platform.EnumerateProcessesWithDetails().MachineCpuTime;
    }
    EXPECT_GT(later.value_or(0), *first.MachineCpuTime);
}

TEST(WindowsProcesses, APidNoProcessHasIsNoIdentity) {
    WindowsPlatform platform;
    // PIDs are multiples of four, so this one is never given out.
    EXPECT_FALSE(platform.IdentifyProcess(0xFFFFFFF1u));
    // Terminating takes a PID and a start time; with no such process the answer must be the shared
    // not-running text, not some other error.
    EXPECT_EQ(platform.TerminateProcess({0xFFFFFFF1u, 1}).Error, ProcessNoLongerRunningText);
    EXPECT_EQ(platform.ReadWorkingSetSize(0xFFFFFFF1u), 0u);
}

// Sockets of this process bound to an unused port of the loopback address.
class OwnSocket {
public:
    // Binding with port 0 left in the zeroed address lets the system choose an unused port, which
    // getsockname then reads back.
    OwnSocket(int family, int type) : socket_(::socket(family, type, 0)) {
        sockaddr_storage address{};
        int length = 0;
        if (family == AF_INET) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
            v4->sin_family = AF_INET;
            v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof *v4;
        } else {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
            v6->sin6_family = AF_INET6;
            v6->sin6_addr = in6addr_loopback;
            length = sizeof *v6;
        }
        // Each step runs only if the one before succeeded; stream sockets also listen, so they
        // have a listening row to be found by.
        bound_ = socket_ != INVALID_SOCKET &&
                 ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                 (type != SOCK_STREAM || ::listen(socket_, 1) == 0) &&
                 ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        // If binding failed, getsockname never ran and the address still holds port 0, so Port()
        // gives 0.
        port_ = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                        : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    ~OwnSocket() {
        if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
    }
    OwnSocket(const OwnSocket&) = delete;
    OwnSocket& operator=(const OwnSocket&) = delete;
    bool Bound() const { return bound_; }
    std::uint16_t Port() const { return port_; }

private:
    SOCKET socket_;
    bool bound_ = false;
    std::uint16_t port_ = 0;
};

class WindowsEndpoints : public testing::Test {
protected:
    // Winsock must be started before any socket is made and cleaned up only after the test body's
    // sockets have closed.
    void SetUp() override { ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data_), 0); }
    void TearDown() override { ::WSACleanup(); }

private:
    WSADATA data_{};
};

TEST_F(WindowsEndpoints, TheTestsOwnListenersAreFoundWithItsPid) {
    WindowsPlatform platform;
    const ProcessId own = platform.CurrentProcessId();
    const OwnSocket tcp4(AF_INET, SOCK_STREAM), udp4(AF_INET, SOCK_DGRAM);
    const OwnSocket tcp6(AF_INET6, SOCK_STREAM), udp6(AF_INET6, SOCK_DGRAM);
    // Only the IPv4 sockets are required; the IPv6 ones are checked below only where they bound.
    ASSERT_TRUE(tcp4.Bound() && udp4.Bound());
    const ProcessId pids[] = {own};
    const Result<EndpointTables> tables = platform.ReadEndpoints(pids);
    ASSERT_TRUE(tables) << tables.Error();
    // Every row returned belongs to one of the asked PIDs, so rows of other processes are filtered
    // out.
    for (const TcpEndpoint& e : tables->Tcp) EXPECT_EQ(e.OwningPID, own);
    for (const UdpEndpoint& e : tables->Udp) EXPECT_EQ(e.OwningPID, own);

    // Wine lists every socket under PID 0: there the rows are looked for under that PID.
    const bool ownersTold = std::any_of(tables->Tcp.begin(), tables->Tcp.end(),
                                        [&](const TcpEndpoint& e) { return e.LocalPort == tcp4.Port(); });
    const ProcessId unowned[] = {0};
    const Result<EndpointTables> found = ownersTold ? tables : platform.ReadEndpoints(unowned);
    ASSERT_TRUE(found) << found.Error();
    const ProcessId owner = ownersTold ? own : 0;
    const auto hasTcp = [&](const char* address, std::uint16_t port) {
        return std::any_of(found->Tcp.begin(), found->Tcp.end(), [&](const TcpEndpoint& e) {
            return e.LocalAddress == address && e.LocalPort == port && e.State == 2 && e.OwningPID == owner;
        });
    };
    const auto hasUdp = [&](const char* address, std::uint16_t port) {
        return std::any_of(found->Udp.begin(), found->Udp.end(), [&](const UdpEndpoint& e) {
            return e.LocalAddress == address && e.LocalPort == port && e.OwningPID == owner;
        });
    };
    EXPECT_TRUE(hasTcp("127.0.0.1", tcp4.Port()));
    EXPECT_TRUE(hasUdp("127.0.0.1", udp4.Port()));
    // A system without IPv6 cannot bind its loopback; where it can, those are listed too.
    if (tcp6.Bound()) {
        EXPECT_TRUE(hasTcp("::1", tcp6.Port()));
    }
    if (udp6.Bound()) {
        EXPECT_TRUE(hasUdp("::1", udp6.Port()));
    }
    if (!ownersTold)
        GTEST_SKIP() << "this system tells no socket's owner (Wine): the rows were found under PID 0";

    // Another process's endpoints are not this one's.
    const ProcessId nobody[] = {0xFFFFFFF1u};
    const Result<EndpointTables> none = platform.ReadEndpoints(nobody);
    ASSERT_TRUE(none) << none.Error();
    // An impossible PID yields a successful read with both tables empty, not an error.
    EXPECT_TRUE(none->Tcp.empty() && none->Udp.empty());
}

}  // namespace
}  // namespace korvane
