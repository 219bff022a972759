/*
 * Checks the pure rules behind the network monitor tab, then the channel that carries
 * reverse-lookup answers back. The first tests feed fixed inputs to the helpers for PID parsing,
 * progress, the log name, the lookup question and the connection picture, and compare each result.
 * The last two drive a LookupChannel. First, one thread delivers and closes. Then a worker is held
 * inside the receiver while another thread calls Close, which pins down that Close blocks until
 * that delivery ends and refuses every delivery after it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "detection/NetworkMonitorTabRules.h"
#include "detection/ReverseLookup.h"

namespace korvane {
namespace {

// The largest PID accepted is 4294967295. Only decimal digits with surrounding whitespace parse. A
// sign, a hex prefix, a blank between digits or any other text gives no PID.
TEST(NetworkMonitorTabRules, ThePidOfTheChooserIsPlainDecimalDigits) {
    const struct {
        const char* text;
        std::optional<ProcessId> pid;
    } cases[] = {
        {"4321", 4321},
        {"  4321 ", 4321},
        {"\t7\r\n", 7},
        {"0", 0},
        {"4294967295", 4294967295u},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"4294967296", std::nullopt},  // beyond any PID
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {"12ab", std::nullopt},
        {"12 34", std::nullopt},
        {"0x10", std::nullopt},
        {"PID", std::nullopt},
    };
    // The text is quoted in the failure message so that the empty case and the whitespace-only
    // case can be told apart.
    for (const auto& c : cases) EXPECT_EQ(ParseMonitoredPid(c.text), c.pid) << '"' << c.text << '"';
}

// Progress rises by one up to the maximum and then goes back to zero: 99 of 100 gives 100, and 100
// of 100 gives 0.
TEST(NetworkMonitorTabRules, ProgressWrapsAndOpenLogNeedsANamedFile) {
    EXPECT_EQ(NextMonitorProgress(0, 100), 1);
    EXPECT_EQ(NextMonitorProgress(99, 100), 100);
    EXPECT_EQ(NextMonitorProgress(100, 100), 0);
    EXPECT_EQ(LastLineOfWrittenSet(4), 2);

    // A log counts as named only when the flag is true and the name is neither empty nor the dash
    // label.
    EXPECT_TRUE(MonitorLogNamed("/opt/k/tmp/x.txt", true));
    EXPECT_FALSE(MonitorLogNamed("-", true)) << "the label before any start";
    EXPECT_FALSE(MonitorLogNamed("", true));
    EXPECT_FALSE(MonitorLogNamed("/opt/k/tmp/x.txt", false));
}

// A question goes out only when both flags are true and the address is not blank after trimming.
// The address comes back without its surrounding blanks.
TEST(NetworkMonitorTabRules, AQuestionGoesOutOnlyForAShownAddressWhileResolving) {
    EXPECT_EQ(AddressToLookUp(true, " 192.0.2.7 ", true), "192.0.2.7");
    EXPECT_EQ(AddressToLookUp(false, "192.0.2.7", true), std::nullopt);
    EXPECT_EQ(AddressToLookUp(true, "192.0.2.7", false), std::nullopt);
    EXPECT_EQ(AddressToLookUp(true, "  ", true), std::nullopt);

    // The waiting text maps to an empty host name, while a real name passes through unchanged.
    EXPECT_EQ(HostNameAfterDrop("Trying to get host name ..."), "");
    EXPECT_EQ(HostNameAfterDrop("host.example"), "host.example");

    // With no answer, the view shows "no info" and the full limit, which prints as 00:05:000, and
    // it is marked slow. A 12 ms answer prints as 00:00:012 and is not slow.
    const LookupAnswerView none = LookupAnswerViewOf(std::nullopt, ReverseLookupLimitMs);
    EXPECT_EQ(none.HostName, "no info");
    EXPECT_EQ(none.Time, "00:05:000");
    EXPECT_TRUE(none.Slow);
    const LookupAnswerView quick = LookupAnswerViewOf("host.example", 12);
    EXPECT_EQ(quick.HostName, "host.example");
    EXPECT_EQ(quick.Time, "00:00:012");
    EXPECT_FALSE(quick.Slow);
}

// Each flag of ConnectionParts says whether the picture has that piece. A full TCP line sets all
// four flags, a UDP line with only a local port sets just LocalPort, and an empty line sets none.
TEST(NetworkMonitorTabRules, TheConnectionPictureShowsTheComputersALineHas) {
    MonitorLineDetails tcp;
    tcp.Kind = MonitorLineKind::Tcp;
    tcp.LocalAddress = "10.0.0.5";
    tcp.LocalPort = "50000";
    tcp.RemoteAddress = "192.0.2.7";
    tcp.RemotePort = "443";
    const ConnectionParts both = ConnectionPartsOf(tcp);
    EXPECT_TRUE(both.Local && both.LocalPort && both.Remote && both.RemotePort);

    MonitorLineDetails udp;
    udp.Kind = MonitorLineKind::Udp;
    udp.LocalPort = "5353";
    const ConnectionParts port = ConnectionPartsOf(udp);
    EXPECT_FALSE(port.Local || port.Remote || port.RemotePort);
    EXPECT_TRUE(port.LocalPort);

    const ConnectionParts nothing = ConnectionPartsOf(MonitorLineDetails{});
    EXPECT_FALSE(nothing.Local || nothing.LocalPort || nothing.Remote || nothing.RemotePort);
}

// Answers delivered before Close reach the receiver in order, each with its ticket. After Close,
// Deliver returns false and the receiver is not called.
TEST(LookupChannelRules, AnswersReachTheReceiverUntilItIsClosed) {
    std::vector<std::pair<std::uint64_t, std::optional<std::string>>> received;
    LookupChannel channel([&](std::uint64_t ticket, std::optional<std::string> name) {
        received.emplace_back(ticket, std::move(name));
    });
    EXPECT_TRUE(channel.Deliver(1, "a.example"));
    EXPECT_TRUE(channel.Deliver(2, std::nullopt));
    channel.Close();
    EXPECT_FALSE(channel.Deliver(3, "late.example"));
    channel.Close();  // a second close changes nothing
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].second, "a.example");
    EXPECT_EQ(received[1].first, 2u);
    EXPECT_EQ(received[1].second, std::nullopt);
}

// Close waits for a delivery under way, so once it returns the receiver's owner may go.
TEST(LookupChannelRules, CloseWaitsForADeliveryUnderWayAndNoneStartsAfter) {
    using namespace std::chrono_literals;
    // entered tells the test that the worker has reached the receiver. letGoSignal holds the
    // worker there until the test sets letGo.
    std::promise<void> entered;
    std::promise<void> letGo;
    std::shared_future<void> letGoSignal = letGo.get_future().share();
    // These are atomic because the receiver writes them on the worker thread while the test reads
    // them on its own thread.
    std::atomic<bool> inReceiver = false;
    std::atomic<int> deliveries = 0;
    LookupChannel channel([&](std::uint64_t ticket, std::optional<std::string>) {
        ++deliveries;
        // Only ticket 1 blocks. Any other ticket just counts, so deliveries stays at 1 only if the
        // late Deliver is refused.
        if (ticket != 1) return;
        inReceiver = true;
        entered.set_value();
        letGoSignal.wait();
        inReceiver = false;
    });
    std::thread worker([&] { channel.Deliver(1, "slow.example"); });
    // Close starts only once the worker is known to be inside the receiver, so the test really
    // exercises a delivery under way.
    entered.get_future().wait();
    std::thread closer([&] { channel.Close(); });
    // The receiver is let go only after the closer has had its chance to overtake it.
    std::this_thread::sleep_for(20ms);
    letGo.set_value();
    closer.join();
    // If Close waits as it must, the receiver has finished and cleared the flag before closer.join
    // returns.
    EXPECT_FALSE(inReceiver) << "Close returned while the receiver still ran";
    worker.join();
    EXPECT_FALSE(channel.Deliver(2, "late.example"));
    // A count of one shows that the delivery attempted after Close never reached the receiver.
    EXPECT_EQ(deliveries, 1);
}

}  // namespace
}  // namespace korvane
