#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detection/EndpointLists.h"

namespace korvane {
namespace {

TcpEndpoint Tcp(ProcessId pid, std::string local, std::uint16_t localPort, std::string remote = "0.0.0.0",
                std::uint16_t remotePort = 0) {
    return {5, std::move(local), localPort, std::move(remote), remotePort, pid};
}

// A value is added unless its text with its "|" already occurs anywhere in the list.
TEST(EndpointLists, ThePlainSubstringTest) {
    const struct {
        std::vector<std::uint16_t> ports;
        std::string list;
    } cases[] = {
        {{8080, 80}, "8080|"},        // "80|" occurs inside "8080|"
        {{80, 8080}, "80|8080|"},     // "8080|" does not occur in "80|"
        {{8443, 443, 43}, "8443|"},   // both end "8443|"
        {{443, 8443}, "443|8443|"},   //
        {{1, 11, 1}, "1|11|"},        // the second 1 is there already
        {{22, 22, 0}, "22|"},         // a repeat, and port 0 counts as absent
        {{65535, 5535}, "65535|"},    //
        {{0, 65535, 1}, "65535|1|"},  //
    };
    for (const auto& c : cases) {
        EndpointTables tables;
        for (const std::uint16_t port : c.ports) tables.Tcp.push_back(Tcp(7, "0.0.0.0", port));
        for (const std::uint16_t port : c.ports) tables.Udp.push_back({"", port, 7});
        EXPECT_EQ(CollectTcpEndpoints(tables, 7).LocalPorts, c.list) << c.list;
        EXPECT_EQ(CollectUdpEndpoints(tables, 7).Ports, c.list) << c.list;
    }
}

TEST(EndpointLists, EachListOfTheProcessAskedFor) {
    EndpointTables tables;
    tables.Tcp = {
        Tcp(7, "0.0.0.0", 8080),                    // listening on every address: no local address
        Tcp(9, "10.0.0.9", 22, "10.0.0.1", 50000),  // another process
        Tcp(7, "192.168.1.2", 443, "93.184.216.34", 8443),
        Tcp(7, "::", 0, "::", 0),  // absent IPv6 address, absent ports
        Tcp(7, "2001:db8::1", 65535, "2001:db8::2", 1),
        Tcp(7, "0.0.1.2", 1),  // the first two octets 0 count as absent
        Tcp(7, "10.0.0.2", 2, "192.168.1.2", 7),
    };
    tables.Udp = {{"0.0.0.0", 47124, 7}, {"127.0.0.1", 53, 7}, {"::", 5353, 7}, {"::1", 0, 8}};
    const TcpEndpointLists tcp = CollectTcpEndpoints(tables, 7);
    EXPECT_EQ(tcp.LocalPorts, "8080|443|65535|1|2|");
    EXPECT_EQ(tcp.RemotePorts, "8443|1|7|");
    EXPECT_EQ(tcp.LocalAddresses, "192.168.1.2|2001:db8::1|10.0.0.2|");
    // "192.168.1.2|" is not in the remote list before: each list is tested on its own.
    EXPECT_EQ(tcp.RemoteAddresses, "93.184.216.34|2001:db8::2|192.168.1.2|");
    const UdpEndpointLists udp = CollectUdpEndpoints(tables, 7);
    EXPECT_EQ(udp.Ports, "47124|53|5353|");
    EXPECT_EQ(udp.Addresses, "127.0.0.1|");

    EXPECT_TRUE(CollectTcpEndpoints(tables, 8).Empty());
    const UdpEndpointLists other = CollectUdpEndpoints(tables, 8);
    EXPECT_EQ(other.Ports, "");
    EXPECT_EQ(other.Addresses, "::1|");
    EXPECT_FALSE(other.Empty());
    EXPECT_TRUE(CollectUdpEndpoints(tables, 10).Empty());
}

TEST(EndpointLists, CutAtTheLastWholeEntry) {
    const struct {
        std::string_view list;
        std::size_t maxBytes;
        std::string_view cut;
    } cases[] = {
        {"80|443|", 7, "80|443|"},                         // fits
        {"80|443|", 6, "80|"},                             // "80|44" would read as port 44
        {"80|443|", 3, "80|"},        {"80|443|", 2, ""},  // not even one whole entry fits
        {"::1|fe80::1|", 11, "::1|"},                      // addresses alike
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutAtWholeEntry(c.list, c.maxBytes), c.cut) << c.list << " " << c.maxBytes;
}

}  // namespace
}  // namespace korvane
