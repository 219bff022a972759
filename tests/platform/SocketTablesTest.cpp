/*
 * Checks how Linux socket tables are read. ParseSocketTable turns /proc/net tcp and udp text into
 * SocketRow values, ParseSocketAddress and ParseSocketLink read single fields, and TcpStateValue
 * maps kernel TCP states. LinuxPlatform::ReadEndpoints, given a root folder, joins those rows with
 * the socket links under each asked process's fd folder and tags each row with its owning PID. The
 * fixture tests build such a tree in a temporary folder. The live test opens real loopback sockets
 * in this process and reads the running system's tables.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/SocketTables.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Tables in the kernel's text format, with the malformed lines that the expectations below count
// on being skipped.
const fs::path NetFixtures = fs::path(KORVANE_TEST_DIR) / "fixtures" / "net";

std::string FixtureText(const char* name) { return test::ReadBytes(NetFixtures / name); }

// A row as one line of text, so a table of rows compares at a glance.
std::string RowText(const SocketRow& row) {
    return std::to_string(row.KernelState) + " " + row.LocalAddress + " " + std::to_string(row.LocalPort) +
           " " + row.RemoteAddress + " " + std::to_string(row.RemotePort) + " " + std::to_string(row.Inode);
}

std::vector<std::string> RowTexts(const char* table) {
    std::vector<std::string> texts;
    for (const SocketRow& row : ParseSocketTable(FixtureText(table))) texts.push_back(RowText(row));
    return texts;
}

TEST(SocketTables, Ipv4RowsOfEveryStateWithPortsZeroAndHighestAndMalformedLinesSkipped) {
    // The garbage line, the state "0Z", the remote end without a port and the line cut short
    // after the state are skipped.
    EXPECT_EQ(RowTexts("tcp"), (std::vector<std::string>{
                                   "10 0.0.0.0 80 0.0.0.0 0 1001",
                                   "1 127.0.0.1 65535 127.0.0.1 8080 1002",
                                   "6 127.0.0.1 8080 127.0.0.1 65535 0",  // TIME_WAIT: nobody holds it
                                   "2 192.168.1.2 54321 93.184.216.34 443 1003",
                                   "3 127.0.0.1 80 127.0.0.1 49152 1006",
                                   "4 127.0.0.1 49153 127.0.0.1 80 1007",
                                   "5 127.0.0.1 49154 127.0.0.1 80 1008",
                                   "7 127.0.0.1 80 127.0.0.1 49155 1009",
                                   "8 127.0.0.1 80 127.0.0.1 49156 1010",
                                   "9 127.0.0.1 49157 127.0.0.1 80 1011",
                                   "11 127.0.0.1 49158 127.0.0.1 80 1012",
                               }));
    // UDP rows pass through the same parser, and their state stays the kernel's raw number, 7 in
    // both rows here.
    EXPECT_EQ(RowTexts("udp"),
              (std::vector<std::string>{"7 0.0.0.0 47227 0.0.0.0 0 3001", "7 127.0.0.1 53 0.0.0.0 0 3002"}));
}

TEST(SocketTables, Ipv6RowsMappedAddressesAsIpv4OthersInTheirShortForm) {
    // The last row's local address has 31 hex digits and is skipped.
    EXPECT_EQ(RowTexts("tcp6"), (std::vector<std::string>{
                                    "10 :: 80 :: 0 2001",
                                    "1 127.0.0.1 47226 127.0.0.1 80 2002",
                                    "11 fe80::2ff:8000:fe5e 22 ::1 0 2003",
                                    "12 2001:db8::1 32768 :: 0 2004",
                                }));
    EXPECT_EQ(RowTexts("udp6"), std::vector<std::string>{"7 :: 47228 :: 0 4001"});
    // Empty text gives no rows rather than an error. So does text whose every line is malformed: a
    // row without its remote address, a row with only its slot number, and a blank line.
    EXPECT_TRUE(ParseSocketTable("").empty());
    EXPECT_TRUE(ParseSocketTable("0: 0100007F:0050\n1:\n\n").empty());
}

TEST(SocketTables, OnlyTheRowsOfTheWantedInodes) {
    std::vector<std::uint64_t> inodes;
    // 1004 is wanted, but its fixture line is one the parser drops, so the filter cannot bring it
    // back. The rows that pass keep table order.
    const auto wanted = [](std::uint64_t inode) { return inode == 1003 || inode == 1012 || inode == 1004; };
    for (const SocketRow& row : ParseSocketTable(FixtureText("tcp"), wanted)) inodes.push_back(row.Inode);
    EXPECT_EQ(inodes, (std::vector<std::uint64_t>{1003, 1012}));  // 1004's line does not parse
}

TEST(SocketTables, AddressesThatDoNotParse) {
    // Each case breaks one part of the accepted form (hex address, colon, exactly four hex port
    // digits): no port, an empty port, a port of two or five digits, a seven- or 31-digit address,
    // a non-hex digit, or trailing text.
    for (const char* text : {"", "0100007F", "0100007F:", "0100007F:50", "0100007F:10000", "100007F:0050",
                             "0100007G:0050", "0000000000000000FFFF00000100007:0050", "0100007F:0050x"})
        EXPECT_FALSE(ParseSocketAddress(text)) << text;
}

TEST(SocketTables, KernelTcpStatesAsTheMonitorsValues) {
    // The kernel's numbering from ESTABLISHED 1 to CLOSING 11, a request waiting for its
    // acknowledgment (12), then ones it has no value for.
    const std::vector<std::uint32_t> values = {0, 5, 3, 4, 6, 7, 11, 1, 8, 10, 2, 9, 4, 0, 0};
    // TcpStateValue(state) must equal values[state]. Kernel 1 (ESTABLISHED) gives 5, 10 (LISTEN)
    // gives 2 and 2 (SYN_SENT) gives 3. State 0 gives 0, and so do 13 and 14.
    for (std::uint32_t state = 0; state < values.size(); ++state)
        EXPECT_EQ(TcpStateValue(state), values[state]) << state;
}

TEST(SocketTables, SocketLinks) {
    // Only the exact form socket:[digits] yields an inode. Pipes, devices, anonymous inodes, empty
    // or non-digit brackets and an unclosed bracket give nothing, so such fds are passed over.
    EXPECT_EQ(ParseSocketLink("socket:[12345]"), 12345u);
    for (const char* other :
         {"pipe:[12345]", "/dev/null", "socket:[]", "socket:[12x]", "socket:[1", "anon_inode:[eventfd]"})
        EXPECT_FALSE(ParseSocketLink(other)) << other;
}

// The state printed here is already the mapped value, so the fixture's kernel LISTEN (10) shows as
// [2].
std::vector<std::string> TcpTexts(const EndpointTables& tables) {
    std::vector<std::string> texts;
    for (const TcpEndpoint& row : tables.Tcp)
        texts.push_back(std::to_string(row.OwningPID) + " [" + std::to_string(row.State) + "] " +
                        row.LocalAddress + ":" + std::to_string(row.LocalPort) + " " + row.RemoteAddress +
                        ":" + std::to_string(row.RemotePort));
    return texts;
}

std::vector<std::string> UdpTexts(const EndpointTables& tables) {
    std::vector<std::string> texts;
    for (const UdpEndpoint& row : tables.Udp)
        texts.push_back(std::to_string(row.OwningPID) + " " + row.LocalAddress + ":" +
                        std::to_string(row.LocalPort));
    return texts;
}

// A /proc tree with the fixture tables and processes whose fds link to some of the sockets.
TEST(SocketTables, EndpointsOfTheProcessesAskedForOnly) {
    // root takes the place of the /proc folder: net/ holds the four tables, and <pid>/fd/ holds
    // symlinks whose targets ReadEndpoints reads with ParseSocketLink.
    const test::TempFolder root;
    fs::create_directories(root / "net");
    for (const char* table : {"tcp", "tcp6", "udp", "udp6"})
        fs::copy_file(NetFixtures / table, root / "net" / table);
    const auto link = [&](const char* pid, const char* fd, const char* target) {
        fs::create_directories(root / pid / "fd");
        fs::create_symlink(target, root / pid / "fd" / fd);
    };
    link("100", "0", "/dev/null");
    link("100", "3", "socket:[1001]");
    link("100", "4", "socket:[2002]");
    link("100", "5", "socket:[3001]");
    // pipe:[3002] shares its number with a UDP inode in the fixture, yet it is no socket link, so
    // that UDP row is not given to 100.
    link("100", "6", "pipe:[3002]");
    link("200", "3", "socket:[1003]");
    link("200", "4", "socket:[4001]");
    link("300", "7", "socket:[1001]");  // the listener 100 shares with a child it forked
    link("400", "3", "socket:[1012]");  // never asked for

    LinuxPlatform platform(root, "/nonexistent");
    // 200, asked twice, still yields its 1003 row only once. 999 has no fd folder and adds
    // nothing, and 400 is never looked at, so its inode 1012 stays out.
    const std::vector<ProcessId> asked = {100, 200, 300, 999, 200};  // 999 has ended; 200 twice
    const Result<EndpointTables> tables = platform.ReadEndpoints(asked);
    ASSERT_TRUE(tables) << tables.Error();
    // Rows follow table order, tcp before tcp6. Inode 1001 is linked from both 100 and 300, so it
    // yields one endpoint for each. Kernel states 10, 2 and 1 appear mapped as 2, 3 and 5.
    EXPECT_EQ(TcpTexts(tables.Value()),
              (std::vector<std::string>{"100 [2] 0.0.0.0:80 0.0.0.0:0", "300 [2] 0.0.0.0:80 0.0.0.0:0",
                                        "200 [3] 192.168.1.2:54321 93.184.216.34:443",
                                        "100 [5] 127.0.0.1:47226 127.0.0.1:80"}));
    // udp6's inode 4001 gives 200 an IPv6 row: address "::" joined to port 47228 by a colon.
    EXPECT_EQ(UdpTexts(tables.Value()), (std::vector<std::string>{"100 0.0.0.0:47227", "200 :::47228"}));

    const std::vector<ProcessId> one = {200};
    EXPECT_EQ(TcpTexts(platform.ReadEndpoints(one).Value()),
              std::vector<std::string>{"200 [3] 192.168.1.2:54321 93.184.216.34:443"});
    // An empty list still reads the tables, and it succeeds with nothing in them.
    const Result<EndpointTables> none = platform.ReadEndpoints({});
    ASSERT_TRUE(none) << none.Error();  // readable tables, nobody to serve
    EXPECT_TRUE(none->Tcp.empty() && none->Udp.empty());

    // Without IPv6 tables only the IPv4 rows; without an IPv4 table nothing can be told.
    fs::remove(root / "net" / "tcp6");
    fs::remove(root / "net" / "udp6");
    // Missing IPv6 tables are tolerated: only the three tcp rows remain, those of 100, 300 and
    // 200.
    EXPECT_EQ(platform.ReadEndpoints(asked)->Tcp.size(), 3u);
    fs::remove(root / "net" / "udp");
    // Without the udp table, ReadEndpoints fails, both for the asked processes and for an empty
    // list, since both read the tables.
    EXPECT_FALSE(platform.ReadEndpoints(asked));
    EXPECT_FALSE(platform.ReadEndpoints({}));
    // Processes that hold no socket (999 has ended) are answered without the tables.
    const std::vector<ProcessId> socketless = {999};
    // This still succeeds after the udp table is gone: when none of the asked processes links to a
    // socket, the tables are not needed.
    const Result<EndpointTables> empty = platform.ReadEndpoints(socketless);
    ASSERT_TRUE(empty) << empty.Error();
    EXPECT_TRUE(empty->Tcp.empty() && empty->Udp.empty());
}

// A busy server's table runs to megabytes and is read a piece at a time: every row is found, the
// rows that straddle two pieces included, and the last one ends without a line break.
TEST(SocketTables, ATableManyTimesTheReadBufferGivesEveryRowWhole) {
    const test::TempFolder root;
    fs::create_directories(root / "net");
    // The other three tables come from the fixtures so that every table exists. None of their
    // inodes is 1001, so every expected row comes from the generated tcp table.
    for (const char* table : {"tcp6", "udp", "udp6"})
        fs::copy_file(NetFixtures / table, root / "net" / table);
    // Each local port is 1024 + row in four uppercase hex digits: row 1 gives "0401" for port
    // 1025. Odd rows carry inode 1001, so 2500 rows belong to process 100.
    constexpr int Rows = 5000;  // about 750 KB
    std::string tcp =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    for (int row = 0; row < Rows; ++row) {
        const int port = 1024 + row;
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04X", port);
        tcp += std::to_string(row) + ": 0100007F:" + hex +
               " 0100007F:0050 01 00000000:00000000 00:00000000 00000000  1000        0 " +
               (row % 2 == 1 ? "1001" : "1002") + " 1 0000000000000000 100 0 0 10 0";
        // No line break after the last row, so the reader must also take a final row that ends at
        // the end of the file.
        if (row + 1 < Rows) tcp += "\n";
    }
    // Written in binary so the text reaches the file byte for byte.
    std::ofstream(root / "net" / "tcp", std::ios::binary) << tcp;
    fs::create_directories(root / "100" / "fd");
    fs::create_symlink("socket:[1001]", root / "100" / "fd" / "3");

    LinuxPlatform platform(root, "/nonexistent");
    const std::vector<ProcessId> asked = {100};
    const Result<EndpointTables> tables = platform.ReadEndpoints(asked);
    ASSERT_TRUE(tables) << tables.Error();
    ASSERT_EQ(tables->Tcp.size(), static_cast<std::size_t>(Rows / 2));
    for (std::size_t i = 0; i < tables->Tcp.size(); ++i) {
        // The kept rows are the odd ones, ports 1025, 1027 and so on in table order. This shows no
        // row was lost or cut where a read piece ended.
        EXPECT_EQ(tables->Tcp[i].LocalPort, 1025 + 2 * i) << i;
        EXPECT_EQ(tables->Tcp[i].RemotePort, 80u) << i;
    }
}

// A socket of the test's own, closed when the test ends.
class Socket {
public:
    static std::unique_ptr<Socket> Open(int family, int type) {
        // SOCK_CLOEXEC keeps these fds out of programs started during the test. If socket fails,
        // fd is -1: the destructor skips it, and BindLoopback then fails and returns 0.
        return Adopt(family, ::socket(family, type | SOCK_CLOEXEC, 0));
    }
    // Takes over fd, a socket of family such as accept gives.
    static std::unique_ptr<Socket> Adopt(int family, int fd) {
        return std::unique_ptr<Socket>(new Socket(family, fd));
    }
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return fd_; }
    std::string Loopback() const { return family_ == AF_INET ? "127.0.0.1" : "::1"; }
    // Binds to loopback on a port the system chooses and returns that port; 0 on failure.
    std::uint16_t BindLoopback() {
        // The port is left zero so the system picks a free one, which getsockname then reads back.
        sockaddr_storage address{};
        socklen_t length = 0;
        if (family_ == AF_INET) {
            auto& v4 = reinterpret_cast<sockaddr_in&>(address);
            v4.sin_family = AF_INET;
            v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof v4;
        } else {
            auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
            v6.sin6_family = AF_INET6;
            v6.sin6_addr = in6addr_loopback;
            length = sizeof v6;
        }
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0) return 0;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
        return ntohs(family_ == AF_INET ? reinterpret_cast<sockaddr_in&>(address).sin_port
                                        : reinterpret_cast<sockaddr_in6&>(address).sin6_port);
    }
    bool ConnectTo(const Socket& listener) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        // Reads the address the listener is bound to, so the client always uses the listener's own
        // family, loopback address and port.
        if (::getsockname(listener.fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0;
    }

private:
    Socket(int family, int fd) : family_(family), fd_(fd) {}
    int family_;
    int fd_;
};

// Each family's four sockets stay open until the test ends. ReadEndpoints therefore sees a
// listener, a UDP socket and both ends of one connection, all owned by this process.
TEST(SocketTablesLive, ListenersOfThisTestOnTcpAndUdpIpv4AndIpv6AndEstablishedConnections) {
    const ProcessId self = static_cast<ProcessId>(::getpid());
    struct Family {
        int Id;
        std::uint16_t TcpPort = 0;
        std::uint16_t UdpPort = 0;
        std::vector<std::unique_ptr<Socket>> Sockets;  // listener, UDP socket, client, accepted
    };
    std::vector<Family> families;
    for (const int id : {AF_INET, AF_INET6}) {
        Family family{id, 0, 0, {}};
        family.Sockets.push_back(Socket::Open(id, SOCK_STREAM));
        family.Sockets.push_back(Socket::Open(id, SOCK_DGRAM));
        Socket& listener = *family.Sockets[0];
        family.TcpPort = listener.BindLoopback();
        family.UdpPort = family.Sockets[1]->BindLoopback();
        // A failed IPv6 bind is taken to mean no IPv6 on this host, and that family's sockets are
        // closed and dropped. An IPv4 failure fails the test.
        if (id == AF_INET6 && (family.TcpPort == 0 || family.UdpPort == 0)) continue;  // no IPv6 here
        ASSERT_NE(family.TcpPort, 0);
        ASSERT_NE(family.UdpPort, 0);
        // A backlog of 1 lets the connect below complete before accept is called.
        ASSERT_EQ(::listen(listener.Fd(), 1), 0);
        family.Sockets.push_back(Socket::Open(id, SOCK_STREAM));
        ASSERT_TRUE(family.Sockets[2]->ConnectTo(listener));
        const int accepted = ::accept4(listener.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(accepted, 0);
        family.Sockets.push_back(Socket::Adopt(id, accepted));
        families.push_back(std::move(family));
    }

    LinuxPlatform platform;
    const std::vector<ProcessId> pids = {self};
    const Result<EndpointTables> tables = platform.ReadEndpoints(pids);
    ASSERT_TRUE(tables) << tables.Error();
    for (const Family& family : families) {
        const std::string loopback = family.Sockets[0]->Loopback();
        int listening = 0, established = 0, udp = 0;
        for (const TcpEndpoint& row : tables->Tcp) {
            if (row.OwningPID != self || row.LocalAddress != loopback) continue;
            // Mapped state 2 marks a listener and 5 an established connection, as in the state
            // table test.
            listening += row.State == 2 && row.LocalPort == family.TcpPort;
            // The client's end has the listener's port as its remote port, the accepted end as its local.
            established += row.State == 5 && row.RemoteAddress == loopback &&
                           (row.LocalPort == family.TcpPort) != (row.RemotePort == family.TcpPort);
        }
        // A UDP socket is matched by owner, loopback address and the port it was bound to.
        for (const UdpEndpoint& row : tables->Udp)
            udp += row.OwningPID == self && row.LocalAddress == loopback && row.LocalPort == family.UdpPort;
        EXPECT_EQ(listening, 1) << loopback;
        EXPECT_EQ(established, 2) << loopback << ": the client's end and the server's end";
        EXPECT_EQ(udp, 1) << loopback;
    }
    // At least IPv4 must have been checked, so an empty loop cannot pass.
    EXPECT_FALSE(families.empty());
}

}  // namespace
}  // namespace korvane
