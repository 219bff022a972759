#include <gtest/gtest.h>

#include <filesystem>

#include "detection/IpLocation.h"
#include "detection/NetworkMonitor.h"
#include "detection/NetworkMonitorLines.h"
#include "detection/ReverseLookup.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

struct LineCase {
    const char* what;
    TcpEndpoint tcp;  // used when udp is not set
    std::optional<UdpEndpoint> udp;
    const char* line;
    MonitorLineDetails back;
};

constexpr const char* EstablishedText =
    "The TCP connection is in the ESTABLISHED state that represents an open connection, data received can be "
    "delivered to the user. This is the normal state for the data transfer phase of the TCP connection.";
constexpr const char* UdpText = "Connectionless User Datagram Protocol (UDP) listener";

const LineCase LineCases[] = {
    {"a listener on every address has no local address, no remote part",
     {2, "", 80, "", 0, 7},
     {},
     "TCP State: [2] TCP_STATE_LISTEN      | Local IP:                      Local Port: 80         | Remote "
     "IP:    "
     "                 Remote Port:          ",
     {MonitorLineKind::Tcp,
      "The TCP connection is in the LISTEN state waiting for a connection request from any remote TCP and "
      "port.",
      "TCP_STATE_LISTEN", "", "80", "", ""}},
    {"an IPv4 connection",
     {5, "192.168.1.10", 50512, "93.184.216.34", 443, 7},
     {},
     "TCP State: [5] TCP_STATE_ESTAB       | Local IP: 192.168.1.10         Local Port: 50512      | Remote "
     "IP: "
     "93.184.216.34       Remote Port: 443      ",
     {MonitorLineKind::Tcp, EstablishedText, "TCP_STATE_ESTAB", "192.168.1.10", "50512", "93.184.216.34",
      "443"}},
    {"state 13 is unknown, port 65535",
     {13, "10.0.0.1", 65535, "10.0.0.2", 1, 7},
     {},
     "TCP State: [ 13] unknown             | Local IP: 10.0.0.1             Local Port: 65535      | Remote "
     "IP: "
     "10.0.0.2            Remote Port: 1        ",
     {MonitorLineKind::Tcp, "No description", "unknown", "10.0.0.1", "65535", "10.0.0.2", "1"}},
    {"the longest state name fills its field",
     {12, "127.0.0.1", 631, "", 0, 7},
     {},
     "TCP State: [12] TCP_STATE_DELETE_TCB | Local IP: 127.0.0.1            Local Port: 631        | Remote "
     "IP:    "
     "                 Remote Port:          ",
     {MonitorLineKind::Tcp,
      "The TCP connection is in the delete TCB state that represents the deletion of the Transmission "
      "Control "
      "Block (TCB), a data structure used to maintain information on each TCP entry.",
      "TCP_STATE_DELETE_TCB", "127.0.0.1", "631", "", ""}},
    {"IPv6 addresses longer than their field stay whole and come back whole",
     {5, "2001:db8:85a3::8a2e:370:7334", 443, "2606:4700:4700::1111", 853, 7},
     {},
     "TCP State: [5] TCP_STATE_ESTAB       | Local IP: 2001:db8:85a3::8a2e:370:7334 Local Port: 443        | "
     "Remote IP: 2606:4700:4700::1111 Remote Port: 853      ",
     {MonitorLineKind::Tcp, EstablishedText, "TCP_STATE_ESTAB", "2001:db8:85a3::8a2e:370:7334", "443",
      "2606:4700:4700::1111", "853"}},
    {"a UDP listener on every address",
     {},
     UdpEndpoint{"", 5353, 7},
     "UDP State: LISTENING                 | Local IP:                      Local Port: 5353      ",
     {MonitorLineKind::Udp, UdpText, "LISTENER", "", "5353", "", ""}},
    {"a UDP listener on an IPv6 address",
     {},
     UdpEndpoint{"fe80::1ff:fe23:4567:890a", 546, 7},
     "UDP State: LISTENING                 | Local IP: fe80::1ff:fe23:4567:890a Local Port: 546       ",
     {MonitorLineKind::Udp, UdpText, "LISTENER", "fe80::1ff:fe23:4567:890a", "546", "", ""}},
};

TEST(NetworkMonitorLines, EachEndpointGivesItsFixedWidthLineAndReadsBack) {
    for (const LineCase& c : LineCases) {
        SCOPED_TRACE(c.what);
        const std::string line = c.udp ? UdpMonitorLine(*c.udp) : TcpMonitorLine(c.tcp);
        EXPECT_EQ(line, c.line);
        const MonitorLineDetails back = ParseMonitorLine(line);
        EXPECT_EQ(back.Kind, c.back.Kind);
        EXPECT_EQ(back.Description, c.back.Description);
        EXPECT_EQ(back.State, c.back.State);
        EXPECT_EQ(back.LocalAddress, c.back.LocalAddress);
        EXPECT_EQ(back.LocalPort, c.back.LocalPort);
        EXPECT_EQ(back.RemoteAddress, c.back.RemoteAddress);
        EXPECT_EQ(back.RemotePort, c.back.RemotePort);
    }
}

TEST(NetworkMonitorLines, TheSeparatorAndOtherLinesShowNothing) {
    for (const char* line : {" ", "", "TCP", "Local IP: 1.2.3.4"}) {
        const MonitorLineDetails back = ParseMonitorLine(line);
        EXPECT_EQ(back.Kind, MonitorLineKind::Other) << line;
        EXPECT_TRUE(back.LocalAddress.empty() && back.Description.empty()) << line;
    }
    EXPECT_EQ(TcpStateText(0), "[ 0] unknown");
    EXPECT_EQ(TcpStateDescription(0), "No description");
    EXPECT_EQ(TcpStateText(1), "[1] TCP_STATE_CLOSED");
}

TcpEndpoint Tcp(std::uint16_t localPort, ProcessId pid = 7) {
    return {5, "10.0.0.1", localPort, "10.0.0.9", 443, pid};
}

// The change rule: a set is written when it differs from the set last written, not from the
// quiet ticks in between.
TEST(NetworkMonitorRule, OnlyAChangedSetIsWrittenWholeWithItsSeparator) {
    NetworkMonitor monitor;
    monitor.Start(7);
    EndpointTables tables{{Tcp(1000), Tcp(2000), Tcp(3000, 8)}, {}};

    MonitorTick tick = monitor.Tick(tables);
    EXPECT_EQ(tick.Status(), "TCP ACTIVITY FOUND | NO UDP ACTIVITY");
    EXPECT_TRUE(tick.Active());
    ASSERT_EQ(tick.Written.size(), 1u);
    EXPECT_EQ(tick.Written[0],
              (std::vector<std::string>{TcpMonitorLine(Tcp(1000)), TcpMonitorLine(Tcp(2000)), " "}))
        << "the other process's row is passed over";
    EXPECT_EQ(monitor.Log(), tick.Written[0]);

    EXPECT_TRUE(monitor.Tick(tables).Written.empty()) << "unchanged: nothing added";

    tick = monitor.Tick(EndpointTables{});
    EXPECT_EQ(tick.Status(), "NO TCP/UDP ACTIVITY");
    EXPECT_FALSE(tick.Active());
    EXPECT_TRUE(monitor.Tick(tables).Written.empty())
        << "the same set after a quiet spell is not written again";

    tables.Tcp[1].State = 8;
    tables.Udp.push_back({"", 5353, 7});
    tick = monitor.Tick(tables);
    EXPECT_EQ(tick.Status(), "TCP ACTIVITY FOUND | UDP ACTIVITY FOUND");
    ASSERT_EQ(tick.Written.size(), 2u);
    EXPECT_EQ(tick.Written[0].size(), 3u) << "a change rewrites the whole set";
    EXPECT_EQ(tick.Written[1], (std::vector<std::string>{UdpMonitorLine({"", 5353, 7}), " "}));
    EXPECT_EQ(monitor.Log().size(), 8u);

    EXPECT_EQ(monitor.Tick(Result<EndpointTables>::Failure("unreadable")).Status(), " | ")
        << "tables that cannot be read give empty statuses and write nothing";
    EXPECT_EQ(monitor.Log().size(), 8u);

    monitor.Stop();
    EXPECT_EQ(monitor.Log().size(), 8u) << "the log stays for saving";
    monitor.Start(7);
    EXPECT_TRUE(monitor.Log().empty());
    EXPECT_EQ(monitor.Tick(tables).Written.size(), 2u) << "a new start compares with nothing";
}

TEST(NetworkMonitorChoice, RunningProcessesPaddedAndSortedAndReadBack) {
    ProcessBarTable bars;
    bars.CreateBarObjects(300, "zsh", 0);
    bars.CreateBarObjects(20, "bash", 0);
    bars.CreateBarObjects(21, "odd|name", 0);
    bars.CreateBarObjects(22, "gone", 0);
    bars.Slot(4).Active = false;

    const auto items = MonitorChoiceItems(bars);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], "bash" + std::string(41, ' ') + "  |20");
    EXPECT_EQ(items[1].substr(0, 10), "odd|name  ");
    EXPECT_EQ(items[2].substr(0, 3), "zsh");

    const auto choice = ParseMonitorChoice(items[1]);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->PID, "21");
    EXPECT_EQ(choice->Image, "odd|name") << "a bar in the name stays with the name";
    EXPECT_FALSE(ParseMonitorChoice("   "));

    EXPECT_TRUE(MonitoredProcessRunning(bars, "21", "odd|name"));
    EXPECT_FALSE(MonitoredProcessRunning(bars, "21", "bash")) << "a PID taken by another program";
    EXPECT_FALSE(MonitoredProcessRunning(bars, "22", "gone")) << "not seen by the latest snapshot";
}

TEST(NetworkMonitorLog, TheFileNameNeverLeavesTmp) {
    const DateTime when = EncodeDateTime({2024, 1, 31, 14, 25, 1, 0});
    EXPECT_EQ(MonitorLogFileName(when, "notepad.exe"), "20240131_142501_notepad.exe.txt");
    EXPECT_EQ(MonitorLogFileName(when, "../../etc/passwd"), "20240131_142501_.__.__etc_passwd.txt");
    EXPECT_EQ(MonitorLogFileName(when, "a\\b...c"), "20240131_142501_a_b._.c.txt");
    const std::string longName = MonitorLogFileName(when, std::string(300, 'x'));
    EXPECT_EQ(longName.size(), 255u);
    const fs::path tmp = fs::path("/opt/korvane") / "tmp";
    for (const char* image : {"../../etc/passwd", "..", "/", "a/b"}) {
        const fs::path path =
            MonitorLogPath("/opt/korvane", MonitorLogFileName(when, image)).lexically_normal();
        EXPECT_EQ(path.parent_path(), tmp) << image;
    }
}

TEST(ReverseLookupRules, SlowAboveAbout863MillisecondsAndTimeText) {
    EXPECT_TRUE(SlowLookup(900));
    EXPECT_FALSE(SlowLookup(800));
    EXPECT_FALSE(SlowLookup(863));
    EXPECT_TRUE(SlowLookup(864));
    EXPECT_EQ(LookupTimeText(0), "00:00:000");
    EXPECT_EQ(LookupTimeText(900), "00:00:900");
    EXPECT_EQ(LookupTimeText(ReverseLookupLimitMs), "00:05:000");
    EXPECT_EQ(LookupTimeText(61'042), "01:01:042");
}

TEST(ReverseLookupRules, OnlyTheLatestQuestionIsAnsweredAndOnlyOnce) {
    LookupTickets tickets;
    const auto first = tickets.Begin();
    const auto second = tickets.Begin();
    EXPECT_FALSE(tickets.Accept(first)) << "a late answer to an earlier click";
    EXPECT_TRUE(tickets.Accept(second));
    EXPECT_FALSE(tickets.Accept(second)) << "the time limit after the answer";
    EXPECT_FALSE(tickets.Cancel()) << "nothing pending after the answer";
    const auto third = tickets.Begin();
    EXPECT_TRUE(tickets.Cancel());
    EXPECT_FALSE(tickets.Accept(third)) << "a click on a line that resolves nothing";
}

TEST(IpLocationRules, LocalAndMalformedAddressesOpenNothing) {
    for (const char* refused : {"", "  ", "127.0.0.1", "0.0.0.0", "::1", "::", "1.2.3.4/evil", "x.example",
                                "1.2.3.4?q=1", "1.2.3.4 #"})
        for (int entry = 0; entry < IpLocationServiceCount; ++entry)
            EXPECT_FALSE(IpLocationAddress(entry, refused)) << refused << " entry " << entry;
    EXPECT_FALSE(IpLocationAddress(-1, "93.184.216.34"));
    EXPECT_FALSE(IpLocationAddress(IpLocationServiceCount, "93.184.216.34"));
    for (int entry = 0; entry < IpLocationServiceCount; ++entry) {
        const auto page = IpLocationAddress(entry, " 93.184.216.34 ");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->rfind("https://", 0), 0u);
        EXPECT_NE(page->find("/93.184.216.34"), std::string::npos) << *page;
    }
    EXPECT_TRUE(IpLocationAddress(0, "2606:4700:4700::1111"));
    EXPECT_TRUE(IpLocationAddress(0, "127.0.0.2")) << "only the two local addresses named are refused";
}

}  // namespace
}  // namespace korvane
