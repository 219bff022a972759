/*
 * Checks machine-wide figures from the Windows platform: memory status, per-processor times,
 * names, the MD5 helper, the fixed system PIDs and the termination socket. The processor test
 * samples twice with busy work between, so the totals must move.
 */
#include <gtest/gtest.h>
#include <winsock2.h>

#include "common/Md5Hex.h"
#include "platform/TerminationSignalPipe.h"
#include "platform/windows/WindowsPlatform.h"

namespace korvane {
namespace {

TEST(WindowsSystem, MemoryFiguresAreConsistent) {
    WindowsPlatform platform;
    const Result<MemoryStatus> memory = platform.GetMemoryStatus();
    ASSERT_TRUE(memory) << memory.Error();
    EXPECT_GT(memory->TotalPhys, 0u);
    EXPECT_LE(memory->AvailPhys, memory->TotalPhys);
    // MemoryLoad is a percentage, so 100 is its ceiling.
    EXPECT_LE(memory->MemoryLoad, 100u);
    EXPECT_LE(memory->AvailPageFile, memory->TotalPageFile);
}

// One instance per processor and their total; idle never exceeds the whole, and the counters move
// while this process works.
TEST(WindowsSystem, ProcessorTimesHaveEveryProcessorAndMove) {
    WindowsPlatform platform;
    const Result<ProcessorTimes> first = platform.SampleProcessorTimes();
    ASSERT_TRUE(first) << first.Error();
    // One instance per processor plus a final total: a 4-processor machine gives 5.
    ASSERT_EQ(first->Instances.size(), static_cast<std::size_t>(platform.ProcessorCount()) + 1);
    std::uint64_t idle = 0, total = 0;
    // i + 1 < size stops before the last entry, so only the processors are summed and compared
    // with it.
    for (std::size_t i = 0; i + 1 < first->Instances.size(); ++i) {
        EXPECT_LE(first->Instances[i].Idle, first->Instances[i].Total);
        idle += first->Instances[i].Idle;
        total += first->Instances[i].Total;
    }
    EXPECT_EQ(first->Instances.back().Idle, idle);
    EXPECT_EQ(first->Instances.back().Total, total);

    volatile std::uint64_t sum = 0;
    std::uint64_t later = first->Instances.back().Total;
    // Up to 1000 rounds of busy work, resampling after each, until the total moves past the first
    // reading.
    for (int round = 0; round < 1000 && later <= first->Instances.back().Total; ++round) {
        for (int i = 0; i < 2'000'000; ++i) sum = sum + static_cast<std::uint64_t>(i);
        const Result<ProcessorTimes> next = platform.SampleProcessorTimes();
        ASSERT_TRUE(next) << next.Error();
        later = next->Instances.back().Total;
    }
    EXPECT_GT(later, first->Instances.back().Total);
}

TEST(WindowsSystem, NamesOfTheMachineAndTheUser) {
    WindowsPlatform platform;
    EXPECT_FALSE(platform.ComputerName().empty());
    EXPECT_FALSE(platform.UserName().empty());
    EXPECT_FALSE(platform.ReadProcessorDescription().Name.empty() &&
                 platform.ReadProcessorDescription().Identifier.empty());
    EXPECT_EQ(platform.ExecutableSuffix(), ".exe");
    // A string that is no address resolves to no host name at all.
    EXPECT_EQ(platform.HostNameOf("not an address"), std::nullopt);
}

TEST(WindowsSystem, TheSystemsDigestIsMd5) {
    // These are MD5's digests of the empty string and of "abc", expected in uppercase hex.
    EXPECT_EQ(Md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(Md5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(WindowsSystem, SystemProcessesAreIdleAndSystem) {
    WindowsPlatform platform;
    const SystemProcesses ids = platform.SystemProcessIds();
    EXPECT_EQ(ids.IdlePID, 0u);
    EXPECT_EQ(ids.SystemPID, 4u);
    EXPECT_TRUE(ids.CountedAsKnown);
}

// The socket the window thread watches exists, stays quiet until a request comes, and draining it
// never waits.
TEST(WindowsSystem, TheTerminationSocketIsQuietUntilARequest) {
    const std::unique_ptr<TerminationSignalPipe> pipe = WatchTerminationSignals();
    ASSERT_NE(pipe, nullptr);
    const auto socket = static_cast<SOCKET>(pipe->ReadableSocket());
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    timeval now{};
    // A zeroed timeval makes select poll without waiting; Winsock ignores the first argument, and
    // 0 means the socket is not yet readable.
    EXPECT_EQ(::select(0, &readable, nullptr, nullptr, &now), 0);
    pipe->Drain();
}

}  // namespace
}  // namespace korvane
