/*
 * Tests ProcessCpuShares, which compares each pass of detailed process data with the one before.
 * Each process gets the CPU time it gained as a percentage of the machine's gain, or nullopt where
 * there is no valid earlier figure. Processes are matched by PID and start time, so a reused PID
 * starts afresh.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "processes/ProcessCpuShares.h"

namespace korvane {
namespace {

// One process of a scripted pass: PID, start time and CPU time so far.
struct Seen {
    ProcessId pid;
    std::uint64_t startTime;
    std::uint64_t cpuTime;
};

// Builds a pass whose Processes and Details lists run in parallel, with every detail marked as
// read.
DetailedProcesses Pass(std::uint64_t machineTime, const std::vector<Seen>& seen) {
    DetailedProcesses table;
    table.MachineCpuTime = machineTime;
    for (const Seen& s : seen) {
        table.Processes.push_back({s.pid, MakeText("p" + std::to_string(s.pid)), 0, {}});
        ProcessDetails details;
        details.Read = true;
        details.StartTime = s.startTime;
        details.CpuTime = s.cpuTime;
        table.Details.push_back(details);
    }
    return table;
}

TEST(ProcessCpuShares, SharesOfTheMachineBetweenTwoPassesByPID) {
    using Shares = std::vector<std::optional<double>>;
    struct Case {
        const char* what;
        DetailedProcesses pass;
        Shares shares;
    };
    // Pass after pass over one table: the machine counts 400 ticks between passes (4 processors).
    const Case cases[] = {
        {"first pass: nothing to compare with",
         Pass(1000, {{1, 10, 50}, {2, 20, 0}, {3, 30, 7}}),
         {std::nullopt, std::nullopt, std::nullopt}},
        {"idle", Pass(1400, {{1, 10, 50}, {2, 20, 0}, {3, 30, 7}}), {0.0, 0.0, 0.0}},
        {"one busy process takes a whole processor",
         Pass(1800, {{1, 10, 150}, {2, 20, 0}, {3, 30, 9}}),
         {25.0, 0.0, 0.5}},
        {"PID 2 reused by a new process, PID 3 exited, PID 4 new",
         Pass(2200, {{1, 10, 250}, {2, 2100, 40}, {4, 2150, 8}}),
         {25.0, std::nullopt, std::nullopt}},
        {"the new ones count from their first sighting",
         Pass(2600, {{1, 10, 250}, {2, 2100, 80}, {4, 2150, 8}}),
         {0.0, 10.0, 0.0}},
        {"a counter that went backwards counts afresh",
         Pass(3000, {{1, 10, 100}, {2, 2100, 480}, {4, 2150, 9}}),
         {std::nullopt, 100.0, 0.25}},
        {"a machine counter that went back gives no shares",
         Pass(2900, {{1, 10, 200}, {2, 2100, 500}}),
         {std::nullopt, std::nullopt}},
        {"and the next pass counts from it", Pass(3300, {{1, 10, 300}, {2, 2100, 500}}), {25.0, 0.0}},
    };
    ProcessCpuShares shares;
    // A share is 100 × process ticks gained / machine ticks gained: PID 1 gains 100 of 400 for 25,
    // and PID 3 gains 2 for 0.5. A counter that falls gives nullopt, yet that pass still becomes
    // the baseline, so the pass after the machine's fall gives 25 again.
    for (const Case& c : cases) EXPECT_EQ(shares.Update(c.pass), c.shares) << c.what;

    // A pass without details in between: the next share would span the gap, so it starts afresh.
    shares.Forget();
    EXPECT_EQ(shares.Update(Pass(5000, {{1, 10, 900}})), Shares{std::nullopt});
    EXPECT_EQ(shares.Update(Pass(5400, {{1, 10, 1000}})), Shares{25.0});
}

TEST(ProcessCpuShares, UnreadDetailsAndAnUnreadMachineTimeGiveNoShare) {
    ProcessCpuShares shares;
    shares.Update(Pass(1000, {{1, 10, 50}, {2, 20, 50}}));
    DetailedProcesses next = Pass(1400, {{1, 10, 150}, {2, 20, 150}});
    next.Details[1].Read = false;  // ended while its files were read
    // The unread detail gets no share while the other process still gets its 25.
    EXPECT_EQ(shares.Update(next), (std::vector<std::optional<double>>{25.0, std::nullopt}));
    DetailedProcesses blind = Pass(0, {{1, 10, 250}});
    blind.MachineCpuTime.reset();
    // Without a machine time no process gets a share.
    EXPECT_EQ(shares.Update(blind), std::vector<std::optional<double>>{std::nullopt});
}

}  // namespace
}  // namespace korvane
