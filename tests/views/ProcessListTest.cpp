/*
 * Tests the process list's sorting, PID lookup and text filter, the rules for killing a chosen
 * process, and the actions offered for a row. ProcessList keeps all its Rows and exposes a
 * filtered view through ShownCount, ShownRow and ShownPosition, which ApplySort and ApplyFilter
 * rebuild. KillNow receives the identity captured when the row was chosen and a terminate
 * callback. The tests check which PID reaches the callback or the FakePlatform, and which messages
 * and window choice come back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "processes/ProcessList.h"
#include "views/KillRules.h"
#include "views/ProcessListActions.h"

namespace korvane {
namespace {

// The cells in column order are: row number, PID, name, working set, path, check time, virlog
// file, CPU share, user, command line. The command line is copied into the last cell before being
// moved into CommandLine, so both hold it.
ProcessListRow Row(std::string pid, std::string name = "x", std::string workingSet = "0",
                   std::string path = "", std::string checked = "", std::string virlog = "",
                   std::string cpu = "", std::string user = "", std::string commandLine = "") {
    ProcessListRow row;
    row.Cells = {"1",
                 std::move(pid),
                 std::move(name),
                 std::move(workingSet),
                 std::move(path),
                 std::move(checked),
                 std::move(virlog),
                 std::move(cpu),
                 std::move(user),
                 commandLine};
    row.CommandLine = std::move(commandLine);
    return row;
}

// Cell 1, the PID, of each row in the current order.
std::vector<std::string> PIDs(const ProcessList& list) {
    std::vector<std::string> pids;
    for (const ProcessListRow& row : list.Rows) pids.push_back(row.Cells[1]);
    return pids;
}

TEST(ProcessListSort, FirstClickSortsTheCheckColumnsDescendingAndEveryOtherAscending) {
    for (int column = 0; column < ProcessListColumnCount; ++column) {
        const bool checkColumn = column == 5 || column == 6;
        ProcessList list;
        list.ColumnClick(column);
        EXPECT_EQ(list.SortColumn, column);
        // Tag 1 marks a descending sort and -1 an ascending one; a second click on the same column
        // flips it.
        EXPECT_EQ(list.Tags[column], checkColumn ? 1 : -1) << column;
        list.ColumnClick(column);
        EXPECT_EQ(list.Tags[column], checkColumn ? -1 : 1) << column;
    }
    ProcessList list;
    // Clicks outside 0 to ProcessListColumnCount - 1 are ignored, so the sort stays on column 3,
    // the working set.
    list.ColumnClick(-1);
    list.ColumnClick(ProcessListColumnCount);
    EXPECT_EQ(list.SortColumn, 3);
}

TEST(ProcessListSort, NumericColumnsByValueTextColumnsIgnoringCase) {
    const std::vector<ProcessListRow> rows = {
        Row("10", "beta", "900", "/b", "2024.01.02 10:00", "b.log", "9.50", "root", "b --x"),
        Row("9", "Alpha", "1000", "/A", "", "", "", "Zed", "A"),
        Row("100", "gamma", "90", "/C", "2024.01.01 09:00", "a.log", "10,25", "alice", "c"),
    };
    struct Case {
        int column;
        int clicks;
        std::vector<std::string> pids;
    };
    const Case cases[] = {
        {1, 1, {"9", "10", "100"}},  // 9 before 10, which a text order would not give
        {1, 2, {"100", "10", "9"}},
        {3, 1, {"100", "10", "9"}},  // working sets 90, 900, 1000
        {2, 1, {"9", "10", "100"}},  // Alpha, beta, gamma
        {4, 1, {"9", "10", "100"}},  // /A, /b, /C
        {5, 1, {"10", "100", "9"}},  // the newest check first, unchecked last
        {6, 2, {"9", "100", "10"}},
        {7, 1, {"9", "10", "100"}},  // an unknown share, 9.50, then 10,25 in a comma locale
        {7, 2, {"100", "10", "9"}},
        {8, 1, {"100", "10", "9"}},  // alice, root, Zed
        {9, 1, {"9", "10", "100"}},
    };
    for (const Case& c : cases) {
        ProcessList list;
        list.Rows = rows;
        // Each click on the same column flips its direction, so two clicks reverse the first-click
        // order.
        for (int i = 0; i < c.clicks; ++i) list.ColumnClick(c.column);
        list.ApplySort();
        EXPECT_EQ(PIDs(list), c.pids) << "column " << c.column << " clicks " << c.clicks;
    }
}

TEST(ProcessListSort, StartsByWorkingSetDescendingKeepsEqualRowsInOrderAndSurvivesDamagedNumbers) {
    ProcessList list;
    list.Rows = {Row("1", "a", "5"), Row("2", "b", "abc"), Row("3", "c", "7"), Row("4", "d", "5"),
                 Row("5", "e", "")};
    list.ApplySort();
    // With no click yet, the sort is by working set descending. 7 comes first, then the two 5s in
    // their original order (1 before 4), then the unreadable 'abc' and the empty value, also in
    // their original order.
    EXPECT_EQ(PIDs(list), (std::vector<std::string>{"3", "1", "4", "2", "5"}));

    ProcessList empty;
    empty.ApplySort();
    EXPECT_TRUE(empty.Rows.empty());
}

TEST(ProcessListFind, MatchesTheTrimmedPIDOfTheFirstRow) {
    ProcessList list;
    list.Rows = {Row("12"), Row(" 42 "), Row("42")};
    // Both sides are trimmed and the first match wins: ' 42 ' at row 1 beats '42' at row 2. '4' is
    // not matched as a prefix, and an empty PID finds nothing.
    EXPECT_EQ(list.FindRowByPID("42"), 1);
    EXPECT_EQ(list.FindRowByPID(" 12\t"), 0);
    EXPECT_EQ(list.FindRowByPID("4"), -1);
    EXPECT_EQ(list.FindRowByPID(""), -1);
}

TEST(ProcessListFilter, KeepsRowsWhoseNamePathUserOrCommandLineHoldTheTextIgnoringCase) {
    ProcessList list;
    list.Rows = {
        Row("1", "bash", "0", "/usr/bin/bash", "", "", "", "alice", "-bash"),
        Row("2", "Xorg", "0", "/usr/lib/xorg/Xorg", "", "", "", "root", "/usr/lib/xorg/Xorg :0"),
        Row("3", "python3", "0", "/usr/bin/python3.11", "", "", "", "bob", "python3 SERVE.py --port 80"),
        Row("4", "sleep", "0", "Permission denied", "", "", "", "1001", "sleep 100")};
    struct Case {
        std::string filter;
        std::vector<std::string> pids;
        std::string total;
    };
    const Case cases[] = {
        {"", {"1", "2", "3", "4"}, "4"},
        {"BASH", {"1"}, "1 of 4"},        // the name, whatever its case
        {"xorg", {"2"}, "1 of 4"},        // name and path alike
        {"python3.11", {"3"}, "1 of 4"},  // the path only
        {"Root", {"2"}, "1 of 4"},        // the user
        {"100", {"4"}, "1 of 4"},         // a numeric user ID and the command line
        {"serve.py", {"3"}, "1 of 4"},    // the command line only
        {"/usr/", {"1", "2", "3"}, "3 of 4"},
        {"no such process", {}, "0 of 4"},
        {"1", {"3", "4"}, "2 of 4"},  // the PIDs 1 and 2 are not searched, only texts
    };
    for (const Case& c : cases) {
        list.Filter = c.filter;
        list.ApplyFilter();
        std::vector<std::string> shown;
        // ShownRow maps a shown position to an index into Rows.
        for (std::size_t i = 0; i < list.ShownCount(); ++i)
            shown.push_back(list.Rows[list.ShownRow(i)].Cells[1]);
        EXPECT_EQ(shown, c.pids) << c.filter;
        // With no filter the total is just the row count; otherwise it reads 'shown of all'.
        EXPECT_EQ(list.TotalText(), c.total) << c.filter;
        EXPECT_EQ(list.Rows.size(), 4u) << "the rows themselves stay";
    }
}

TEST(ProcessListFilter, PositionsFollowASortAndHiddenRowsHaveNone) {
    ProcessList list;
    list.Rows = {Row("1", "a", "30"), Row("2", "b", "10"), Row("3", "ab", "20")};
    list.Filter = "A";
    // Sorting also applies the filter text already set, and 'A' matches 'a' and 'ab' ignoring
    // case.
    list.ApplySort();  // working set descending: 1, 3, 2
    ASSERT_EQ(list.ShownCount(), 2u);
    EXPECT_EQ(list.Rows[list.ShownRow(0)].Cells[1], "1");
    EXPECT_EQ(list.Rows[list.ShownRow(1)].Cells[1], "3");
    // A position past the shown rows maps to Rows.size(), one past the last row.
    EXPECT_EQ(list.ShownRow(2), list.Rows.size());
    EXPECT_EQ(list.ShownPosition(static_cast<std::size_t>(list.FindRowByPID("3"))), 1);
    // A row hidden by the filter, or an index past Rows, has no position.
    EXPECT_EQ(list.ShownPosition(static_cast<std::size_t>(list.FindRowByPID("2"))), -1);
    EXPECT_EQ(list.ShownPosition(99), -1);
    // Rows that shrink under a filter not yet applied again are never read past their end.
    list.Rows.resize(1);
    EXPECT_LE(list.ShownRow(1), list.Rows.size());
}

// A Linux machine: the idle task is 0 and kthreadd, PID 2, stands for the system.
const SystemProcesses LinuxSystem{0, "[idle]", 2, "[kernel]", false};

TEST(KillRules, RefusesTheMonitorAndTheSystemProcessesAndReportsTheOutcome) {
    struct Case {
        std::string pid;
        std::string name;
        Status result;
        std::vector<std::string> messages;
        bool closes;
        std::optional<ProcessId> terminated;
    };
    // The monitor's own name matches 'korvanefree' ignoring case and is refused without closing
    // the window. PIDs 0 and 2 are the system processes. A failed terminate shows its error before
    // the generic message. 'x1' does not parse, so there is no identity and nothing is terminated.
    const Case cases[] = {
        {"300", "KorvaneFree", {}, {"Sorry but you cannot kill this Great process :)"}, false, std::nullopt},
        {"300", "KORVANEFREE", {}, {"Sorry but you cannot kill this Great process :)"}, false, std::nullopt},
        {"0", "idle", {}, {"Cannot kill this system process!"}, true, std::nullopt},
        {"2", "kthreadd", {}, {"Cannot kill this system process!"}, true, std::nullopt},
        {"4", "kworker", {}, {"The selected process is successfully killed!"}, true, 4u},
        {"300", "sleep", {}, {"The selected process is successfully killed!"}, true, 300u},
        {"1",
         "init",
         Status::Failure("Operation not permitted"),
         {"Operation not permitted", "Cannot kill the selected process!"},
         true,
         1u},
        {"x1", "sleep", {}, {"Cannot kill the selected process!"}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<ProcessId> terminated;
        const std::optional<ProcessId> pid = ParsePID(c.pid);
        // The callback below never looks at the second identity field, 77; it records the PID and
        // returns the case's status.
        const std::optional<ProcessIdentity> chosen =
            pid ? std::optional<ProcessIdentity>(ProcessIdentity{*pid, 77}) : std::nullopt;
        const KillOutcome outcome =
            KillNow(c.pid, c.name, "korvanefree", LinuxSystem, chosen, [&](const ProcessIdentity& process) {
                terminated = process.PID;
                return c.result;
            });
        EXPECT_EQ(outcome.Messages, c.messages) << c.pid << " " << c.name;
        EXPECT_EQ(outcome.CloseWindow, c.closes) << c.pid << " " << c.name;
        EXPECT_EQ(terminated, c.terminated) << c.pid << " " << c.name;
    }
}

// The process chosen in the list ends while its confirmation is open and its PID goes to another
// process: "Kill now" must leave that one alone and say why.
TEST(KillRules, KillsOnlyTheProcessIdentifiedWhenItsRowWasChosen) {
    FakePlatform platform;
    // PID 300 has start time 1000 when its row is chosen.
    platform.StartTimes = {{300, 1000}};
    const auto terminate = [&](const ProcessIdentity& process) { return platform.TerminateProcess(process); };
    const std::vector<std::string> refused = {ProcessNoLongerRunningText,
                                              "Cannot kill the selected process!"};

    const Result<ProcessIdentity> chosen = platform.IdentifyProcess(300);
    ASSERT_TRUE(chosen);
    platform.StartTimes[300] = 1001;  // the same PID, a later process
    // The kill is refused with the no-longer-running text, and the platform terminates nothing.
    EXPECT_EQ(KillNow("300", "sleep", "korvanefree", LinuxSystem, chosen.Value(), terminate).Messages,
              refused);
    // Ended before its row was chosen, or an identity of another PID: nothing is asked of the platform.
    EXPECT_EQ(KillNow("300", "sleep", "korvanefree", LinuxSystem, std::nullopt, terminate).Messages, refused);
    EXPECT_EQ(
        KillNow("300", "sleep", "korvanefree", LinuxSystem, ProcessIdentity{301, 1001}, terminate).Messages,
        refused);
    EXPECT_TRUE(platform.Terminated.empty());

    // An identity matching the current start time, 1001, goes through, and the platform records
    // PID 300.
    EXPECT_EQ(
        KillNow("300", "sleep", "korvanefree", LinuxSystem, ProcessIdentity{300, 1001}, terminate).Messages,
        std::vector<std::string>{"The selected process is successfully killed!"});
    EXPECT_EQ(platform.Terminated, std::vector<ProcessId>{300});
}

TEST(ProcessListActions, RowActionsApplyOnlyToRealFilesOfOrdinaryProcesses) {
    const ProcessListRow ordinary = Row("300", "sleep", "10", " /usr/bin/sleep ", "", "");
    const ProcessListRow system = Row("2", "kthreadd", "0", "[kernel threads]");
    const ProcessListRow unreadable = Row("301", "secret", "10", "Permission denied");

    // A row whose path could not be read can still be killed; only the system PID is refused.
    EXPECT_EQ(KillablePID(ordinary, LinuxSystem), 300u);
    EXPECT_EQ(KillablePID(system, LinuxSystem), std::nullopt);
    EXPECT_EQ(KillablePID(unreadable, LinuxSystem), 301u);

    // Scanning takes the trimmed path, and only for a real file of a non-system process: PID 2 is
    // refused even with a real path.
    EXPECT_EQ(ScanTarget(ordinary, LinuxSystem), "/usr/bin/sleep");
    EXPECT_EQ(ScanTarget(system, LinuxSystem), std::nullopt);
    EXPECT_EQ(ScanTarget(unreadable, LinuxSystem), std::nullopt);
    EXPECT_EQ(ScanTarget(Row("2", "x", "0", "/sbin/x"), LinuxSystem), std::nullopt);

    // The folder is the path's parent, and rows without a real file path give none.
    EXPECT_EQ(FolderTarget(ordinary), "/usr/bin");
    EXPECT_EQ(FolderTarget(unreadable), std::nullopt);
    EXPECT_EQ(PropertiesTarget(ordinary), "/usr/bin/sleep");
    EXPECT_EQ(PropertiesTarget(system), std::nullopt);
}

TEST(ProcessListActions, VirlogOpensTheLogFolderWithoutALogAndNeverLeavesIt) {
    const std::filesystem::path folder = "/opt/korvane";
    // The virlog cell is trimmed and joined under the log folder.
    EXPECT_EQ(VirlogTarget(folder, Row("1", "a", "0", "/a", "2024.01.01 10:00", " scan_1.log ")),
              folder / "log" / "scan_1.log");
    // An empty virlog cell gives the log folder itself, with a trailing separator.
    EXPECT_EQ(VirlogTarget(folder, Row("1")), folder / "log" / "");
    // Whatever the cell holds, the result's parent is the log folder, so parent and absolute paths
    // do not lead out of it.
    for (const char* hostile : {"../../etc/passwd", "/etc/passwd", ".."})
        EXPECT_EQ(VirlogTarget(folder, Row("1", "a", "0", "/a", "x", hostile)).parent_path(), folder / "log")
            << hostile;
}

// The hint names the system processes only where they count as known.
TEST(ProcessListActions, TheKnownHintSaysWhatCountsAsKnownOnThisSystem) {
    // The hint names the PIDs, 0 and 4 here, only when the last SystemProcesses flag is set.
    EXPECT_EQ(KnownCountHint(SystemProcesses{0, "[idle]", 4, "[system]", true}),
              "Scanned processes by an Antivirus. System processes with PID 0,4 are known by default");
    EXPECT_EQ(KnownCountHint(LinuxSystem), "Scanned processes by an Antivirus.");
}

}  // namespace
}  // namespace korvane
