/*
 * Drives ProcessDetection through whole snapshots on a fake machine and checks how it fills each
 * cache record's six network lists from the endpoint tables. Snapshot hands processes over as the
 * process step does. PrepareDetectionPass sees the whole list first, and that is where the tables
 * are read once for every process to be served. RunDetectionPass then runs once per process, and
 * SnapshotDone closes the snapshot. The tests cover which processes are served, the per-list
 * substring rule, the cut to whole entries within 255 bytes, a failing table turning collection
 * off, and snapshots that may clear a full cache.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detection/DetectionFixture.h"

namespace korvane {
namespace {

// Every sample has a found image path and a working set of 1024 bytes, which Snapshot passes on as
// 1 after dividing by 1024.
ProcessSample Process(ProcessId pid, const std::string& name, const std::string& path) {
    return {pid, MakeText(name), 1024, {ImagePathKind::Found, MakeText(path)}};
}

TcpEndpoint Tcp(ProcessId pid, std::uint32_t state, std::string local, std::uint16_t localPort,
                std::string remote = "0.0.0.0", std::uint16_t remotePort = 0) {
    return {state, std::move(local), localPort, std::move(remote), remotePort, pid};
}

// A snapshot as the process step hands it over: prepared once, then one pass per process.
struct EndpointFixture : DetectionFixture {
    void Snapshot(const std::vector<ProcessSample>& processes) {
        // PrepareDetectionPass gets the whole list before any pass runs, so one table read can
        // cover every process this snapshot serves. The tests count that read through
        // platform.EndpointCalls.
        detection.PrepareDetectionPass(processes);
        for (const ProcessSample& process : processes)
            detection.RunDetectionPass(process.PID, StringOf(process.ImageName), StringOf(process.Path.Text),
                                       process.WorkingSetBytes / 1024);
        detection.SnapshotDone();
    }
    // Reads the six lists through the member pointers of NetworkListOrder. The expectations below
    // put them in this order: TCP local ports, TCP remote ports, TCP local addresses, TCP remote
    // addresses, UDP ports and UDP addresses.
    std::vector<std::string> Lists(int slot) const {
        std::vector<std::string> lists;
        for (const auto list : NetworkListOrder) lists.push_back(cache.Record(slot).*list);
        return lists;
    }
};

TEST_F(EndpointFixture, AddedProcessesGetTheirListsFromOneReadForTheWholeSnapshot) {
    ASSERT_TRUE(detection.TCPAvailable());
    // own's record, slot 0, keeps empty lists from here on, so own's 8080 in the tables below
    // never reaches it.
    Snapshot({Process(30, "own", "/opt/own/own")});  // known before the snapshot below
    platform.Endpoints.Tcp = {
        Tcp(10, 2, "0.0.0.0", 47123),
        Tcp(10, 5, "192.168.1.2", 50000, "93.184.216.34", 443),
        Tcp(10, 5, "::", 0, "::", 0),  // absent ports and addresses add nothing
        Tcp(20, 5, "10.0.0.2", 22, "10.0.0.1", 40000),
        Tcp(30, 2, "0.0.0.0", 8080),
    };
    platform.Endpoints.Udp = {{"0.0.0.0", 47124, 10}, {"::1", 5353, 10}};
    // Only the difference is checked, since the first snapshot may already have read the tables.
    const int callsBefore = platform.EndpointCalls;
    Snapshot({Process(10, "tool", "/usr/bin/tool"), Process(30, "own", "/opt/own/own"),
              Process(20, "quiet", "/bin/quiet"), Process(40, "tool", "/bin/other")});

    // One read serves tool and quiet together; the tables are not read again for each process.
    EXPECT_EQ(platform.EndpointCalls, callsBefore + 1);
    EXPECT_EQ(platform.EndpointRequests.back(), (std::vector<ProcessId>{10, 20}))
        << "only the added ones; a path that does not name its image is never served";
    // The records are own in slot 0, tool in 1 and quiet in 2. Pid 40 runs /bin/other under the
    // image name tool and adds no record.
    ASSERT_EQ(cache.DetectedCount(), 3);
    EXPECT_EQ(Lists(1), (std::vector<std::string>{"47123|50000|", "443|", "192.168.1.2|", "93.184.216.34|",
                                                  "47124|5353|", "::1|"}));
    EXPECT_EQ(Lists(0), std::vector<std::string>(6)) << "a known process is not collected again";
    // quiet gets its one connection, and its UDP lists stay empty because it has no UDP entry.
    EXPECT_EQ(Lists(2), (std::vector<std::string>{"22|", "40000|", "10.0.0.2|", "10.0.0.1|", "", ""}));
    const auto& lines = log.Lines();
    // The last five log lines belong to this snapshot, in pass order: tool's found, archived and
    // network lines, then quiet's found and network lines. Stamp matches them all because
    // clock.now is not moved.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
              (std::vector<std::string>{
                  Stamp() + " | NEW PROCESS FOUND: tool", Stamp() + " | EXE INFO ARCHIVED: tool",
                  Stamp() + " | *NETWORK ACTIVITY: tool", Stamp() + " | NEW PROCESS FOUND: quiet",
                  Stamp() + " | *NETWORK ACTIVITY: quiet"}));
    // There is one NET activity message per record that got endpoints.
    EXPECT_EQ(host.info, (std::vector<std::string>{"NET activity tool", "NET activity quiet"}));
}

// Lists longer than a record holds end after their last whole port within 255 bytes (42 ports of
// six bytes), whether one process fills them or the instances of one executable append to them on
// a refresh.
TEST_F(EndpointFixture, ListsAreCutAfterTheirLastWholeEntry) {
    // Each case gives the ports per instance, the instance count, whether a refresh refills the
    // record, and the length kept. 252 is the largest multiple of six within 255, so 43 ports (258
    // bytes) and 60 ports (360 bytes) are cut back to 252, ending at 10041|. Two refreshed
    // instances of 21 ports fill exactly 252 bytes; two of 22 ports (264) are cut to 252. 30
    // refreshed ports (180) fit whole.
    const struct {
        int ports;      // per instance, from 10000 on, each "nnnnn|"
        int instances;  // of the same executable
        bool refresh;
        std::size_t length;
    } cases[] = {{42, 1, false, 252}, {43, 1, false, 252}, {60, 1, false, 252},
                 {21, 2, true, 252},  {22, 2, true, 252},  {30, 1, true, 180}};
    for (const auto& c : cases) {
        // A fresh cache, log, host and machine for each case, so every case starts with no records
        // and only its own UDP entries. The clock and folder come from the fixture.
        DetectedCache ownCache;
        DetectedEventLog ownLog;
        RecordingDetectionHost ownHost;
        FakePlatform machine;
        ProcessDetection pass(ownCache, ownLog, machine, clock, folder, ownHost);
        std::vector<ProcessSample> processes;
        std::string expected;
        for (int instance = 0; instance < c.instances; ++instance) {
            const auto pid = static_cast<ProcessId>(100 + instance);
            processes.push_back(Process(pid, "tool", "/usr/bin/tool"));
            // Each instance has ports of its own: a port that one instance added is not added again.
            for (int port = 0; port < c.ports; ++port) {
                // Instance 0 counts up from 10000 and instance 1 from 11000, so no two instances
                // share a port. Every entry has five digits and a bar, so it can only be found in
                // the list as itself.
                const int number = 10000 + 1000 * instance + port;
                // The address is empty; only UdpPorts is checked.
                machine.Endpoints.Udp.push_back({"", static_cast<std::uint16_t>(number), pid});
                expected += std::to_string(number) + "|";
            }
            // Without a refresh the case builds one process only, so the instance count matters
            // for refresh cases alone.
            if (!c.refresh) break;
        }
        if (c.refresh) {
            // Pid 1, which has no table entries, gives tool its record before any prepare.
            // RequestTcpRefresh then empties the lists, and the snapshot below serves the running
            // instances of this known record.
            pass.RunDetectionPass(1, "tool", "/usr/bin/tool", 1);
            pass.RequestTcpRefresh();
        }
        pass.PrepareDetectionPass(processes);
        for (const ProcessSample& process : processes)
            pass.RunDetectionPass(process.PID, "tool", "/usr/bin/tool", 1);
        // Every instance runs /usr/bin/tool as tool, so they all share one record.
        ASSERT_EQ(ownCache.DetectedCount(), 1);
        // expected holds every port in order; the record keeps the prefix of the case's length.
        EXPECT_EQ(ownCache.Record(0).UdpPorts, expected.substr(0, c.length))
            << c.ports << " x " << c.instances;
    }
}

TEST_F(EndpointFixture, ARefreshRefillsTheRunningKnownProcessesAtTheNextSnapshotOnly) {
    platform.Endpoints.Tcp = {Tcp(10, 2, "0.0.0.0", 80), Tcp(11, 2, "0.0.0.0", 81)};
    Snapshot({Process(10, "tool", "/usr/bin/tool"), Process(11, "own", "/opt/own/own")});
    ASSERT_EQ(cache.Record(0).TcpLocalPorts, "80|");
    ASSERT_EQ(cache.Record(1).TcpLocalPorts, "81|");

    // The refresh acts in two steps: the lists empty now, and the refill waits for the next
    // snapshot.
    detection.RequestTcpRefresh();
    EXPECT_TRUE(detection.TcpRefreshRequested());
    EXPECT_EQ(Lists(0), std::vector<std::string>(6)) << "every record's lists are emptied at once";
    EXPECT_EQ(Lists(1), std::vector<std::string>(6));

    // own has ended; tool runs twice now and listens on another port too.
    platform.Endpoints.Tcp = {Tcp(10, 2, "0.0.0.0", 8080), Tcp(12, 2, "0.0.0.0", 80),
                              Tcp(12, 2, "0.0.0.0", 8080)};
    // Clears what the first snapshot recorded, so only this snapshot's calls are compared.
    host = RecordingDetectionHost{};
    const std::size_t linesBefore = log.Lines().size();
    Snapshot({Process(10, "tool", "/usr/bin/tool"), Process(12, "tool", "/usr/bin/tool")});
    // Both tool instances are asked for, including the known pid 10. own, pid 11, is no longer
    // running and is not asked for.
    EXPECT_EQ(platform.EndpointRequests.back(), (std::vector<ProcessId>{10, 12}));
    EXPECT_EQ(cache.Record(0).TcpLocalPorts, "8080|")
        << "the substring rule holds across the instances: 80| occurs in 8080|, 8080| is there already";
    EXPECT_EQ(Lists(1), std::vector<std::string>(6)) << "a process not running stays empty";
    // This one snapshot, with its two tool instances, yields two rounds of status texts, two log
    // lines and two NET activity messages.
    EXPECT_EQ(host.statuses,
              (std::vector<std::string>{"TCP info updating ...", "TCP info updated", "Query done",
                                        "TCP info updating ...", "TCP info updated", "Query done"}));
    EXPECT_EQ(log.Lines().size(), linesBefore + 2);
    EXPECT_EQ(log.Lines().back(), Stamp() + " | *NETWORK ACTIVITY: tool");
    EXPECT_EQ(host.info, (std::vector<std::string>{"NET activity tool", "NET activity tool"}));
    EXPECT_FALSE(detection.TcpRefreshRequested()) << "the snapshot served it";

    // With no new process and no refresh pending, PrepareDetectionPass reads nothing, and the
    // record keeps what the refresh put there.
    const int calls = platform.EndpointCalls;
    Snapshot({Process(10, "tool", "/usr/bin/tool")});
    EXPECT_EQ(platform.EndpointCalls, calls) << "nothing added, nothing to refresh: no table is read";
    EXPECT_EQ(cache.Record(0).TcpLocalPorts, "8080|");
}

// An executable that runs several times fills one record on a refresh: every list holds each value
// once, whichever instance brought it.
TEST_F(EndpointFixture, TheInstancesOfOneRecordAddEachValueOnce) {
    const std::vector<ProcessSample> instances = {Process(10, "tool", "/usr/bin/tool"),
                                                  Process(11, "tool", "/usr/bin/tool"),
                                                  Process(12, "tool", "/usr/bin/tool")};
    // The first snapshot, with empty tables, gives tool its record from pid 10 alone. The refresh
    // then lets all three instances refill it.
    Snapshot({instances[0]});
    detection.RequestTcpRefresh();
    platform.Endpoints.Tcp = {Tcp(10, 5, "127.0.0.1", 5000, "127.0.0.1", 6000),
                              Tcp(11, 5, "127.0.0.1", 5001, "127.0.0.1", 6000),
                              Tcp(12, 5, "127.0.0.1", 5000, "10.0.0.1", 443)};
    platform.Endpoints.Udp = {{"127.0.0.1", 53, 10}, {"127.0.0.1", 53, 11}, {"::1", 53, 12}};
    Snapshot(instances);
    ASSERT_EQ(cache.DetectedCount(), 1);
    EXPECT_EQ(Lists(0), (std::vector<std::string>{"5000|5001|", "6000|443|", "127.0.0.1|",
                                                  "127.0.0.1|10.0.0.1|", "53|", "127.0.0.1|::1|"}));

    detection.RequestTcpRefresh();
    Snapshot(instances);
    EXPECT_EQ(Lists(0)[2], "127.0.0.1|") << "a second refresh starts from empty lists again";
}

TEST_F(EndpointFixture, AFailingTableTurnsCollectionOffForTheRunWithoutAMessage) {
    platform.Endpoints.Tcp = {Tcp(10, 2, "0.0.0.0", 80)};
    // From here every read of the tables fails with this text.
    platform.EndpointError = "/proc/net/tcp: Permission denied";
    Snapshot({Process(10, "tool", "/usr/bin/tool")});
    EXPECT_FALSE(detection.TCPAvailable());
    ASSERT_EQ(cache.DetectedCount(), 1);
    EXPECT_EQ(Lists(0), std::vector<std::string>(6));
    // The record is still added and logged; the log holds two lines, none of them about the
    // network. The event log grew once, with false passed for selectLast.
    EXPECT_EQ(log.Lines().front(), Stamp() + " | NEW PROCESS FOUND: tool");
    EXPECT_EQ(log.Lines().size(), 2u) << "no network line";
    EXPECT_TRUE(host.info.empty());
    EXPECT_EQ(host.grew, std::vector<bool>{false});

    // Even with the tables readable again and a refresh asked for, the next snapshot reads
    // nothing, and the new own record stays without endpoints.
    platform.EndpointError.clear();
    const int calls = platform.EndpointCalls;
    detection.RequestTcpRefresh();
    Snapshot({Process(10, "tool", "/usr/bin/tool"), Process(11, "own", "/opt/own/own")});
    EXPECT_EQ(platform.EndpointCalls, calls) << "off for the rest of the run";
    EXPECT_EQ(cache.Record(1).TcpLocalPorts, "");
    // When no table is read, the status that ends the pass is this one, not the updating, updated
    // and Query done round.
    EXPECT_EQ(host.statuses.back(), "TCP info query done");

    // Tables that cannot be read at start: never collected.
    FakePlatform unreadable;
    unreadable.EndpointError = "/proc/net/udp: No such file or directory";
    DetectedCache otherCache;
    DetectedEventLog otherLog;
    ProcessDetection other(otherCache, otherLog, unreadable, clock, folder, host);
    // A detection built over unreadable tables reports TCPAvailable false before any pass. Its
    // prepare leaves the read count at one in all.
    EXPECT_FALSE(other.TCPAvailable());
    other.PrepareDetectionPass({Process(10, "tool", "/usr/bin/tool")});
    EXPECT_EQ(unreadable.EndpointCalls, 1);
}

// Processes after an automatic clear are added again within the same snapshot, so a snapshot that
// may fill the cache is served whole, still with one read.
TEST_F(EndpointFixture, ASnapshotThatMayClearTheCacheIsServedWhole) {
    // Fills every slot, so the next new program finds the cache full.
    for (int i = 0; i < DetectedCacheSlots; ++i) {
        TDetectedProcData record;
        record.Name = "p" + std::to_string(i);
        record.Path = "/bin/" + record.Name;
        cache.AddDetected(record);
    }
    // Only pid 21 (y) and pid 5 (p5) have UDP entries.
    platform.Endpoints.Udp = {{"0.0.0.0", 53, 21}, {"0.0.0.0", 54, 5}};
    const int calls = platform.EndpointCalls;
    Snapshot({Process(5, "p5", "/bin/p5"), Process(20, "x", "/bin/x"), Process(21, "y", "/bin/y"),
              Process(22, "p7", "/bin/p7")});
    EXPECT_EQ(platform.EndpointCalls, calls + 1);
    // All four pids are asked for, including the known p5 and p7, since a clear within this
    // snapshot would make them new again.
    EXPECT_EQ(platform.EndpointRequests.back(), (std::vector<ProcessId>{5, 20, 21, 22}));
    // Trace: p5 is known and passes before any clear. x is new and finds the cache full, which
    // clears it. y is added next with port 53, and p7 is new again after the clear. p5's port 54
    // lands nowhere.
    ASSERT_EQ(cache.DetectedCount(), 2) << "x found the cache full; y and p7 came in after the clear";
    EXPECT_EQ(cache.Record(0).Name, "y");
    EXPECT_EQ(cache.Record(0).UdpPorts, "53|");
    EXPECT_EQ(cache.Record(1).Name, "p7");
}

// The instances of one new program fill one record: however many run, they alone are served while
// the cache has room for it.
TEST_F(EndpointFixture, ManyInstancesOfOneNewProgramTakeOneSlot) {
    // Leaves exactly one slot free.
    for (int i = 0; i < DetectedCacheSlots - 1; ++i) {
        TDetectedProcData record;
        record.Name = "p" + std::to_string(i);
        record.Path = "/bin/" + record.Name;
        cache.AddDetected(record);
    }
    Snapshot({Process(5, "p5", "/bin/p5"), Process(20, "x", "/bin/x"), Process(21, "x", "/bin/x"),
              Process(22, "X", "/bin/x")});
    // Only the three instances of the new program are asked for. Pid 22 is included although its
    // image is X and its path ends in x, so the name check ignores letter case. The known p5 is
    // not asked for, since one new program fits the free slot.
    EXPECT_EQ(platform.EndpointRequests.back(), (std::vector<ProcessId>{20, 21, 22}));
    EXPECT_EQ(cache.DetectedCount(), DetectedCacheSlots) << "no clear: one record was added";
}

}  // namespace
}  // namespace korvane
