#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metrics/ExecutableCpuTotals.h"

namespace korvane {
namespace {

ProcessSample Running(ProcessId pid, std::uint64_t started, const std::string& name, double seconds) {
    ProcessSample process{pid, MakeText(name), 0, {ImagePathKind::Found, MakeText("/bin/" + name)}};
    process.StartTime = started;
    process.CpuSeconds = seconds;
    return process;
}

const ExecutableKey Editor{"editor", "/bin/editor"};
const ExecutableKey Shell{"shell", "/bin/shell"};

// Each step is one snapshot and the totals it leaves, which never go down while the executable
// is known.
TEST(ExecutableCpuTotals, EndedProcessesAndReusedPidsKeepTheirTime) {
    ExecutableCpuTotals totals;
    const struct {
        const char* What;
        std::vector<ProcessSample> Snapshot;
        double EditorSeconds;
        double ShellSeconds;
    } steps[] = {
        {"two editors and a shell",
         {Running(10, 100, "editor", 3), Running(11, 105, "editor", 1), Running(12, 107, "shell", 2)},
         4,
         2},
        {"they work",
         {Running(10, 100, "editor", 5), Running(11, 105, "editor", 1.5), Running(12, 107, "shell", 2.5)},
         6.5,
         2.5},
        {"an editor ends", {Running(10, 100, "editor", 5.5), Running(12, 107, "shell", 2.5)}, 7, 2.5},
        {"its PID taken by a shell",
         {Running(10, 100, "editor", 5.5), Running(11, 300, "shell", 0.5), Running(12, 107, "shell", 2.5)},
         7,
         3},
        {"the PID taken again by an editor",
         {Running(10, 100, "editor", 5.5), Running(11, 400, "editor", 0.25), Running(12, 107, "shell", 2.5)},
         7.25,
         2.5 + 0.5},
        {"every process ends", {}, 7.25, 3},
        {"a new editor", {Running(20, 500, "editor", 1)}, 8.25, 3},
    };
    for (const auto& step : steps) {
        totals.Observe(step.Snapshot);
        EXPECT_DOUBLE_EQ(totals.SecondsOf(Editor), step.EditorSeconds) << step.What;
        EXPECT_DOUBLE_EQ(totals.SecondsOf(Shell), step.ShellSeconds) << step.What;
    }
}

// A process that executes another program keeps its PID, start time and the time it has used:
// that time stays with the program it ran before, the new one counts from there.
TEST(ExecutableCpuTotals, AProcessThatExecutesAnotherProgram) {
    ExecutableCpuTotals totals;
    totals.Observe({Running(10, 100, "shell", 2)});
    totals.Observe({Running(10, 100, "editor", 2.5)});
    EXPECT_DOUBLE_EQ(totals.SecondsOf(Shell), 2);
    EXPECT_DOUBLE_EQ(totals.SecondsOf(Editor), 0.5);
    totals.Observe({Running(10, 100, "editor", 4)});
    EXPECT_DOUBLE_EQ(totals.SecondsOf(Shell), 2);
    EXPECT_DOUBLE_EQ(totals.SecondsOf(Editor), 2);
}

// Executables with nothing running are kept up to the limit, the least recently run forgotten
// first; those that never used any time are not kept at all.
TEST(ExecutableCpuTotals, RestingExecutablesAreBounded) {
    ExecutableCpuTotals totals(2);
    totals.Observe({Running(1, 1, "a", 1)});
    totals.Observe({Running(2, 2, "b", 2)});
    totals.Observe({Running(3, 3, "c", 3), Running(4, 4, "idle", 0)});
    totals.Observe({Running(5, 5, "d", 4)});
    EXPECT_EQ(totals.KnownCount(), 3u) << "b and c resting, d running";
    EXPECT_DOUBLE_EQ(totals.SecondsOf({"a", "/bin/a"}), 0) << "forgotten first";
    EXPECT_DOUBLE_EQ(totals.SecondsOf({"b", "/bin/b"}), 2);
    EXPECT_DOUBLE_EQ(totals.SecondsOf({"c", "/bin/c"}), 3);
    EXPECT_DOUBLE_EQ(totals.SecondsOf({"d", "/bin/d"}), 4);

    // Thousands of short programs leave the memory bounded.
    for (ProcessId pid = 10; pid < 5000; ++pid)
        totals.Observe({Running(pid, pid, "p" + std::to_string(pid), 1)});
    EXPECT_EQ(totals.KnownCount(), 3u);
}

}  // namespace
}  // namespace korvane
