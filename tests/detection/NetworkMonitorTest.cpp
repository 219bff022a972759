/*
 * Tests the network monitor. Each TCP or UDP endpoint becomes a fixed-width text line, and
 * ParseMonitorLine reads that line back into details; both directions are checked against one
 * table of cases. Further tests cover the tick rule, the process chooser, the log file name,
 * reverse-lookup timing and tickets, and the IP location page addresses. Under the tick rule, a
 * set is written only when it differs from the set last written. The monitor test calls Start,
 * several Ticks, Stop and a second Start on one NetworkMonitor, in that order, because each tick
 * compares against what earlier ticks wrote.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "detection/IpLocation.h"
#include "detection/NetworkMonitor.h"
#include "detection/NetworkMonitorLines.h"
#include "detection/ReverseLookup.h"
#include "platform/fake/FakePlatform.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// One table row: the endpoint, the exact line it must produce, and the details that parsing that
// line must give back.
struct LineCase {
    const char* what;
    // As the rows show, the braces hold state, local address, local port, remote address, remote
    // port and PID. A UdpEndpoint holds address, port and PID.
    TcpEndpoint tcp;  // used when udp is not set
    std::optional<UdpEndpoint> udp;
    const char* line;
    MonitorLineDetails back;
};

// These are the descriptions that the parser must give back for the established, UDP listener and
// listen lines.
constexpr const char* EstablishedText =
    "The TCP connection is in the ESTABLISHED state that represents an open connection, data received can be "
    "delivered to the user. This is the normal state for the data transfer phase of the TCP connection.";
constexpr const char* UdpText = "Connectionless User Datagram Protocol (UDP) listener";
constexpr const char* ListenText =
    "The TCP connection is in the LISTEN state waiting for a connection request from any remote TCP and "
    "port.";

const LineCase LineCases[] = {
    {"a listener on every address has no local address, no remote part",
     {2, "", 80, "", 0, 7},
     {},
     "TCP State: [2] TCP_STATE_LISTEN      | Local IP:                      Local Port: 80         | Remote "
     "IP:    "
     "                 Remote Port:          ",
     {MonitorLineKind::Tcp, ListenText, "TCP_STATE_LISTEN", "", "80", "", ""}},
    {"addresses that stand for every address are written as absent, so a click looks nothing up",
     {2, "0.0.0.0", 22, "0.0.0.0", 0, 7},
     {},
     "TCP State: [2] TCP_STATE_LISTEN      | Local IP:                      Local Port: 22         | Remote "
     "IP:    "
     "                 Remote Port:          ",
     {MonitorLineKind::Tcp, ListenText, "TCP_STATE_LISTEN", "", "22", "", ""}},
    {"the IPv6 any address likewise",
     {2, "::", 8080, "::", 0, 7},
     {},
     "TCP State: [2] TCP_STATE_LISTEN      | Local IP:                      Local Port: 8080       | Remote "
     "IP:    "
     "                 Remote Port:          ",
     {MonitorLineKind::Tcp, ListenText, "TCP_STATE_LISTEN", "", "8080", "", ""}},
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
    {"a UDP listener on the any address",
     {},
     UdpEndpoint{"0.0.0.0", 68, 7},
     "UDP State: LISTENING                 | Local IP:                      Local Port: 68        ",
     {MonitorLineKind::Udp, UdpText, "LISTENER", "", "68", "", ""}},
    {"a UDP listener on an IPv6 address",
     {},
     UdpEndpoint{"fe80::1ff:fe23:4567:890a", 546, 7},
     "UDP State: LISTENING                 | Local IP: fe80::1ff:fe23:4567:890a Local Port: 546       ",
     {MonitorLineKind::Udp, UdpText, "LISTENER", "fe80::1ff:fe23:4567:890a", "546", "", ""}},
};

TEST(NetworkMonitorLines, EachEndpointGivesItsFixedWidthLineAndReadsBack) {
    for (const LineCase& c : LineCases) {
        SCOPED_TRACE(c.what);
        // A set udp member selects the UDP builder; otherwise the tcp member is used.
        const std::string line = c.udp ? UdpMonitorLine(*c.udp) : TcpMonitorLine(c.tcp);
        EXPECT_EQ(line, c.line);
        // The line just built is parsed, not the expected text, so one row covers both the builder
        // and the parser.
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
    // The single blank is the separator written after each set. It, like a partial line, parses as
    // Other with empty fields.
    for (const char* line : {" ", "", "TCP", "Local IP: 1.2.3.4"}) {
        const MonitorLineDetails back = ParseMonitorLine(line);
        EXPECT_EQ(back.Kind, MonitorLineKind::Other) << line;
        EXPECT_TRUE(back.LocalAddress.empty() && back.Description.empty()) << line;
    }
    // An unknown state prints its number after a blank inside the brackets; a known state has no
    // blank.
    EXPECT_EQ(TcpStateText(0), "[ 0] unknown");
    EXPECT_EQ(TcpStateDescription(0), "No description");
    EXPECT_EQ(TcpStateText(1), "[1] TCP_STATE_CLOSED");
}

// An established connection whose rows differ only by local port and PID. PID 7 is the one the
// monitor test starts on.
TcpEndpoint Tcp(std::uint16_t localPort, ProcessId pid = 7) {
    return {5, "10.0.0.1", localPort, "10.0.0.9", 443, pid};
}

// The change rule: a set is written when it differs from the set last written, not from the
// quiet ticks in between.
TEST(NetworkMonitorRule, OnlyAChangedSetIsWrittenWholeWithItsSeparator) {
    NetworkMonitor monitor;
    monitor.Start(7);
    // The third row belongs to PID 8, so only two lines of this set are written, followed by the
    // separator.
    EndpointTables tables{{Tcp(1000), Tcp(2000), Tcp(3000, 8)}, {}};

    // Written holds one vector per set written this tick, TCP before UDP, and each vector ends
    // with the " " separator. Log is all the written vectors joined in order.
    MonitorTick tick = monitor.Tick(tables);
    EXPECT_EQ(tick.Status(), "TCP ACTIVITY FOUND | NO UDP ACTIVITY");
    EXPECT_TRUE(tick.Active());
    ASSERT_EQ(tick.Written.size(), 1u);
    EXPECT_EQ(tick.Written[0],
              (std::vector<std::string>{TcpMonitorLine(Tcp(1000)), TcpMonitorLine(Tcp(2000)), " "}))
        << "the other process's row is passed over";
    EXPECT_EQ(monitor.Log(), tick.Written[0]);

    EXPECT_TRUE(monitor.Tick(tables).Written.empty()) << "unchanged: nothing added";

    // An empty table changes only the status. It does not replace the last written set, which is
    // why the same tables afterwards write nothing.
    tick = monitor.Tick(EndpointTables{});
    EXPECT_EQ(tick.Status(), "NO TCP/UDP ACTIVITY");
    EXPECT_FALSE(tick.Active());
    EXPECT_TRUE(monitor.Tick(tables).Written.empty())
        << "the same set after a quiet spell is not written again";

    // Changing one state and adding a UDP row makes both sets differ. The TCP set is rewritten
    // whole, two lines plus separator, and the UDP set adds one line plus separator, so the log
    // grows from 3 to 8 lines.
    tables.Tcp[1].State = 8;
    tables.Udp.push_back({"", 5353, 7});
    tick = monitor.Tick(tables);
    EXPECT_EQ(tick.Status(), "TCP ACTIVITY FOUND | UDP ACTIVITY FOUND");
    ASSERT_EQ(tick.Written.size(), 2u);
    EXPECT_EQ(tick.Written[0].size(), 3u) << "a change rewrites the whole set";
    EXPECT_EQ(tick.Written[1], (std::vector<std::string>{UdpMonitorLine({"", 5353, 7}), " "}));
    EXPECT_EQ(monitor.Log().size(), 8u);

    // Both status halves are empty around the bar.
    EXPECT_EQ(monitor.Tick(Result<EndpointTables>::Failure("unreadable")).Status(), " | ")
        << "tables that cannot be read give empty statuses and write nothing";
    EXPECT_EQ(monitor.Log().size(), 8u);

    monitor.Stop();
    EXPECT_EQ(monitor.Log().size(), 8u) << "the log stays for saving";
    // Start clears the log and the memory of the last written sets, so the unchanged tables are
    // written again.
    monitor.Start(7);
    EXPECT_TRUE(monitor.Log().empty());
    EXPECT_EQ(monitor.Tick(tables).Written.size(), 2u) << "a new start compares with nothing";
}

// The chooser sorts by name and then by PID as a number, and shows each process's command line so
// that two processes of one name can be told apart.
TEST(NetworkMonitorChoice, RunningProcessesByNameThenPIDWithTheirCommandLines) {
    // The chooser lists only processes that are active in bars, which is why PID 22, marked
    // inactive, is left out. Command lines come from the platform details.
    ProcessBarTable bars;
    FakePlatform platform;
    const struct {
        ProcessId pid;
        const char* name;
        std::string_view commandLine;  // raw, each argument ended by a NUL; empty: not readable
    } processes[] = {
        {29998, "python3", "python3\0/srv/a.py\0"sv},
        {983, "python3", "python3\0/srv/b|c.py\0--x\0"sv},
        {300, "Zsh", "-zsh\0"sv},
        {20, "bash", ""},
        {21, "odd|name", "odd\nname\0"sv},
    };
    for (const auto& p : processes) {
        bars.CreateBarObjects(p.pid, p.name, 0);
        platform.Processes.push_back(
            {p.pid, MakeText(p.name), 0, {ImagePathKind::Found, MakeText("/bin/x")}});
        // A process without a readable command line gets no details entry, so bash is shown with
        // its PID and no command text.
        if (!p.commandLine.empty()) platform.Details[p.pid] = {true, 0, 0, "u", std::string(p.commandLine)};
    }
    bars.CreateBarObjects(22, "gone", 0);
    bars.Slot(bars.Find(22, "gone")).Active = false;

    const auto items = MonitorChoiceItems(bars, platform);
    // Each text is the name padded to 45 characters, then "  |", then the PID. When there is a
    // command line, two blanks follow and then the arguments joined by blanks. A newline inside an
    // argument becomes a blank.
    const auto padded = [](std::string name) { return name + std::string(45 - name.size(), ' ') + "  |"; };
    std::vector<std::string> texts, pids, images;
    for (const MonitorChoice& item : items) {
        texts.push_back(item.Text);
        pids.push_back(item.PID);
        images.push_back(item.Image);
    }
    // Sorting ignores case, so Zsh comes after python3. PIDs compare as numbers, so 983 comes
    // before 29998.
    EXPECT_EQ(texts, (std::vector<std::string>{padded("bash") + "20", padded("odd|name") + "21  odd name",
                                               padded("python3") + "983  python3 /srv/b|c.py --x",
                                               padded("python3") + "29998  python3 /srv/a.py",
                                               padded("Zsh") + "300  -zsh"}));
    EXPECT_EQ(pids, (std::vector<std::string>{"20", "21", "983", "29998", "300"}));
    // Image carries the process name for each item, even when the text around it holds a bar.
    EXPECT_EQ(images, (std::vector<std::string>{"bash", "odd|name", "python3", "python3", "Zsh"}))
        << "the process comes with the item, whatever its text holds";

    // A process counts as running only if its PID is active under that same name.
    EXPECT_TRUE(MonitoredProcessRunning(bars, "21", "odd|name"));
    EXPECT_FALSE(MonitoredProcessRunning(bars, "21", "bash")) << "a PID taken by another program";
    EXPECT_FALSE(MonitoredProcessRunning(bars, "22", "gone")) << "not seen by the latest snapshot";
}

TEST(NetworkMonitorLog, TheFileNameNeverLeavesTmp) {
    // The name is the date as yyyymmdd_hhnnss, an underscore, the image, and ".txt". In the image,
    // path separators become underscores, and a dot that follows a dot becomes an underscore. For
    // example, "../../etc/passwd" becomes ".__.__etc_passwd" and "a\b...c" becomes "a_b._.c". A
    // 300-character image is cut so that the whole name is 255 characters.
    const DateTime when = EncodeDateTime({2024, 1, 31, 14, 25, 1, 0});
    EXPECT_EQ(MonitorLogFileName(when, "notepad.exe"), "20240131_142501_notepad.exe.txt");
    EXPECT_EQ(MonitorLogFileName(when, "../../etc/passwd"), "20240131_142501_.__.__etc_passwd.txt");
    EXPECT_EQ(MonitorLogFileName(when, "a\\b...c"), "20240131_142501_a_b._.c.txt");
    const std::string longName = MonitorLogFileName(when, std::string(300, 'x'));
    EXPECT_EQ(longName.size(), 255u);
    const fs::path tmp = fs::path("/opt/korvane") / "tmp";
    // After lexical normalisation, each path's parent must still be the tmp folder under the root.
    // No image name can climb out of that folder or add a folder below it.
    for (const char* image : {"../../etc/passwd", "..", "/", "a/b"}) {
        const fs::path path =
            MonitorLogPath("/opt/korvane", MonitorLogFileName(when, image)).lexically_normal();
        EXPECT_EQ(path.parent_path(), tmp) << image;
    }
}

// A lookup is slow from 864 ms on; 863 ms is not slow. Times print as minutes, seconds and
// milliseconds in two, two and three digits, so 61042 ms gives 01:01:042.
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

// Each Begin supersedes the ticket before it. Accept succeeds only for the latest ticket and only
// once. Cancel returns true only while a ticket is pending, and the cancelled ticket is then
// refused.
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

// Every service refuses blank, loopback and any-address text, and anything that is not a bare
// address: a path, a query, a fragment or a host name.
TEST(IpLocationRules, LocalAndMalformedAddressesOpenNothing) {
    for (const char* refused : {"", "  ", "127.0.0.1", "0.0.0.0", "::1", "::", "1.2.3.4/evil", "x.example",
                                "1.2.3.4?q=1", "1.2.3.4 #"})
        for (int entry = 0; entry < IpLocationServiceCount; ++entry)
            EXPECT_FALSE(IpLocationAddress(entry, refused)) << refused << " entry " << entry;
    // Entry numbers outside 0 to IpLocationServiceCount minus one give no page.
    EXPECT_FALSE(IpLocationAddress(-1, "93.184.216.34"));
    EXPECT_FALSE(IpLocationAddress(IpLocationServiceCount, "93.184.216.34"));
    // An accepted address is trimmed and appears after a slash in a page on the https scheme.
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
