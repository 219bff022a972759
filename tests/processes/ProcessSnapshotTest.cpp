/*
 * Tests ProcessSnapshot's refresh pass over a fake platform. Each pass lists the processes, labels
 * their paths, hands them to the antivirus seams and counts known and unknown ones. It also
 * updates the process bars, tracks the top process in a daily CSV and can export the list. The
 * list, bar table and figures carry state between passes, and rows and detail columns are built
 * only while the list window is shown and auto refresh is on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "common/TextFile.h"
#include "platform/fake/FakePlatform.h"
#include "processes/CommandLineText.h"
#include "processes/ProcessSnapshot.h"
#include "processes/TopList.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Records every registered path and every detection call and never reports an antivirus. It
// answers a check lookup only for checkedPath, and that answer is what makes a process known.
class RecordingPassSeams final : public ProcessPassSeams {
public:
    bool AntivirusDetected() const override { return false; }
    void DetectAntivirus(const std::string&) override {}
    void RegisterAVCheck(const std::string& pathText) override { registered.push_back(pathText); }
    AVCheckLookup LookUpAVCheck(const std::string& pathText) const override {
        return pathText == checkedPath ? AVCheckLookup{"virlog_1.txt", "2026.12.01 09:00"} : AVCheckLookup{};
    }
    void RunDetectionPass(ProcessId pid, const std::string& name, const std::string& path,
                          std::uint64_t kb) override {
        detected.push_back(std::to_string(pid) + " " + name + " " + path + " " + std::to_string(kb));
    }
    std::vector<std::string> registered, detected;
    std::string checkedPath = "/usr/bin/checked";
};

// The path kind defaults to Found; for Gone and Failed the path text is the system's error
// message.
ProcessSample Process(std::uint32_t pid, std::string name, std::uint64_t bytes, std::string path,
                      ImagePathKind kind = ImagePathKind::Found) {
    return {pid, MakeText(std::move(name)), bytes, {kind, MakeText(std::move(path))}};
}

// A snapshot over the fake platform with its files in a fresh program folder.
struct SnapshotFixture : ::testing::Test {
    test::TempFolder folder{"csv", "tmp"};
    FakePlatform platform;
    FixedClock clock{EncodeDateTime({2026, 12, 15, 10, 30, 0, 0})};
    Settings options;
    RecordingPassSeams seams;
    ProcessBarTable bars;
    ProcessList list;
    ProcessFigures figures;
    ProcessSnapshot snapshot{platform, clock,  NumberSeparators{".", ","}, folder, options, seams, bars,
                             list,     figures};
    // Both numbers reach the top-list line: 42 is its last column, and the first number is the
    // base of the percentage column.
    SnapshotMemory memory{8 * 1024 * 1024, 42};

    // Most tests look at the rows, which are built only while the window shows them.
    SnapshotFixture() { list.WindowVisible = true; }

    // One process step as the cycle runs it: the next pass looks for its top process afresh.
    SnapshotOutcome Pass(std::vector<ProcessSample> processes, bool autoExport = false) {
        platform.Processes = std::move(processes);
        const SnapshotOutcome outcome = snapshot.RefreshProcessSnapshot(autoExport, memory);
        figures.TopProcWorkingSet = 0;
        return outcome;
    }
    std::vector<std::string> TopListLines() {
        // A day file that is missing or unreadable gives no lines.
        return ReadLines(TopListPath(folder, clock.now)).value_or(std::vector<std::string>{});
    }
};

TEST_F(SnapshotFixture, PathTextAndWhatEachProcessIsHandedTo) {
    const auto outcome = Pass({
        Process(0, "idle", 0, ""),
        Process(4, "MEMORY COMPRESSION", 0, ""),  // the system PID wins over the name
        Process(300, " Memory Compression ", 4096, ""),
        Process(301, "app ", 8192, "/opt/app/app "),  // a name that ends in a blank
        Process(302, "gone", 0, "The parameter is incorrect", ImagePathKind::Gone),
        Process(303, "secret", 4096, "Permission denied", ImagePathKind::Failed),
    });
    std::vector<std::string> paths;
    for (const auto& row : list.Rows) paths.push_back(row.Cells[4]);
    // PIDs 0 and 4 get fixed labels whatever their names, and Memory Compression is matched by its
    // trimmed name in any letter case. A path's trailing blank is cut, and Gone and Failed paths
    // show their error text.
    EXPECT_EQ(paths, (std::vector<std::string>{"[System Idle Process - kernel threads]",
                                               "[Windows internal System process]",
                                               "[Memory Compression Feature Process]", "/opt/app/app",
                                               "The parameter is incorrect", "Permission denied"}));
    EXPECT_TRUE(figures.MemoryCompressionSeen);
    // Only processes with a path or an error text are registered; the labelled ones are not.
    EXPECT_EQ(seams.registered,
              (std::vector<std::string>{"/opt/app/app", "The parameter is incorrect", "Permission denied"}));
    // Detection gets the untrimmed name and path and the size in KB: 8192 bytes is 8, and the
    // untrimmed texts give the doubled blanks.
    EXPECT_EQ(seams.detected,
              (std::vector<std::string>{"301 app  /opt/app/app  8", "303 secret Permission denied 4"}))
        << "detection gets the name and path the system gave";
    // Only Failed paths enter the warning, which ends with the platform's advice.
    EXPECT_EQ(outcome.PathWarning,
              "Could not read the executable path of 1 process: secret [303] Permission denied. Try run as "
              "Admin!");

    EXPECT_EQ(Pass({Process(302, "gone", 0, "No such process", ImagePathKind::Gone)}).PathWarning, "")
        << "a process that ended is no reason to ask for more rights";
}

// The warning names the processes whose path could not be read and why, and adds the platform's
// advice only when it has one: running with every right, nothing more can be done.
TEST_F(SnapshotFixture, ThePathWarningSaysWhichProcessesAndWhy) {
    const auto failed = [](ProcessId pid, std::string name, std::string reason) {
        return Process(pid, std::move(name), 0, std::move(reason), ImagePathKind::Failed);
    };
    const struct {
        std::vector<ProcessSample> processes;
        const char* advice;
        const char* warning;
    } cases[] = {
        {{failed(7, "sshd", "Permission denied"), Process(8, "ok", 0, "/bin/ok")},
         "Run as root.",
         "Could not read the executable path of 1 process: sshd [7] Permission denied. Run as root."},
        {{failed(7, "sshd", "Permission denied"), failed(9, "bad\nname", "Input/output error")},
         "",
         "Could not read the executable path of 2 processes: sshd [7] Permission denied; bad name [9] "
         "Input/output error."},
        {{failed(11, "a", "e1"), failed(12, "b", "e2"), failed(13, "c", "e3"), failed(14, "d", "e4"),
          failed(15, "e", "e5")},
         "",
         "Could not read the executable path of 5 processes: a [11] e1; b [12] e2; c [13] e3; and 2 more."},
        {{Process(302, "gone", 0, "No such process", ImagePathKind::Gone)}, "Run as root.", ""},
    };
    // One failure reads "1 process", and a newline in a name becomes a space. Beyond three
    // failures only a count of the rest is added, and without advice the text ends at the last
    // reason's full stop.
    for (const auto& c : cases) {
        platform.PathWarning = c.advice;
        EXPECT_EQ(Pass(c.processes).PathWarning, c.warning);
    }
}

ProcessDetails Details(std::uint64_t startTime, std::uint64_t cpuTime, std::string user,
                       std::string commandLine) {
    ProcessDetails details;
    details.Read = true;
    details.StartTime = startTime;
    details.CpuTime = cpuTime;
    details.User = std::move(user);
    details.CommandLine = std::move(commandLine);
    return details;
}

// The CPU share, user and command line cost reads the panel does not need: they are read only in
// the passes made while the list window is shown and refilled.
TEST_F(SnapshotFixture, DetailColumnsOnlyWhileTheListIsShown) {
    using namespace std::string_literals;
    const std::string longArgument(5000, 'x');
    // Inner NULs and the newline become spaces and the trailing NUL is dropped, as in
    // CommandLineText.
    const std::string commandLine = "/usr/bin/app\0--name\0two\nlines\0"s + longArgument + '\0';
    platform.Details = {{301, Details(7, 100, "alice", commandLine)}, {302, Details(8, 0, "1001", "")}};
    const std::vector<ProcessSample> processes = {Process(301, "app", 4096, "/usr/bin/app"),
                                                  Process(302, "idle", 4096, "/usr/bin/idle")};
    const auto cells = [this](std::size_t row) {
        const auto& c = list.Rows[row].Cells;
        return std::vector<std::string>{c[ProcessListCpuColumn], c[ProcessListUserColumn],
                                        c[ProcessListCommandLineColumn].substr(0, 30)};
    };

    platform.MachineCpuTime = 1000;
    list.WindowVisible = false;
    Pass(processes);
    EXPECT_EQ(platform.DetailedEnumerateCalls, 0) << "hidden: the panel's reads only";
    EXPECT_TRUE(list.Rows.empty()) << "hidden: no rows built";

    list.WindowVisible = true;
    Pass(processes);
    EXPECT_EQ(platform.DetailedEnumerateCalls, 1);
    // The hidden pass used the plain enumeration and the shown pass used the detailed one instead,
    // so each counter stands at 1.
    EXPECT_EQ(platform.EnumerateCalls, 1);
    // The user is shown as the platform gave it, even when it is a number.
    EXPECT_EQ(cells(0), (std::vector<std::string>{"", "alice", "/usr/bin/app --name two lines "}))
        << "no share before a second sighting";
    EXPECT_EQ(cells(1), (std::vector<std::string>{"", "1001", ""}));
    const ProcessListRow& row = list.Rows[0];
    EXPECT_EQ(row.CommandLine, "/usr/bin/app --name two lines " + longArgument) << "the hint holds it whole";
    // The cell is cut to CommandLineCellMaxBytes and ends in "...", while row.CommandLine keeps
    // all 5000 'x' characters.
    EXPECT_EQ(row.Cells[ProcessListCommandLineColumn].size(), CommandLineCellMaxBytes + 3);
    EXPECT_TRUE(row.Cells[ProcessListCommandLineColumn].ends_with("xxx..."));

    platform.MachineCpuTime = 1800;  // two processors' worth of 400 ticks
    platform.Details[301].CpuTime = 300;
    Pass(processes);
    // Process 301 gained 200 of the machine's 800 ticks, shown as 25.00 with two decimals.
    EXPECT_EQ(cells(0)[0], "25.00");
    EXPECT_EQ(cells(1)[0], "0.00");

    list.AutoRefresh = false;  // the rows stay as they are, and nothing more is read
    Pass(processes);
    // With auto refresh off no detailed read is made, and the cells keep their last values.
    EXPECT_EQ(platform.DetailedEnumerateCalls, 2);
    EXPECT_EQ(cells(0)[0], "25.00");

    list.AutoRefresh = true;  // the pass in between had no details: the next share starts afresh
    platform.MachineCpuTime = 2600;
    platform.Details[301].CpuTime = 700;
    Pass(processes);
    // Because the pass in between had no details, the shares were forgotten and this pass only
    // records.
    EXPECT_EQ(cells(0)[0], "");
}

TEST_F(SnapshotFixture, AHiddenListKeepsItsCountsAndIsFilledOnceShown) {
    const auto checked = Process(20, "checked", 4096, "/usr/bin/checked");
    const auto other = Process(21, "other", 4096, "/usr/bin/other");
    Pass({checked});
    ASSERT_EQ(list.Rows.size(), 1u);
    const std::string shownAt = list.TimeStamp;

    list.WindowVisible = false;
    clock.now += 1.0 / 24;
    const auto outcome = Pass({checked, other, other});
    // While the window is hidden the rows and time stamp stay as they were, but Known, Unknown and
    // the indicators follow each pass.
    EXPECT_EQ(list.Rows.size(), 1u) << "the rows stand as last shown";
    EXPECT_EQ(list.TimeStamp, shownAt);
    EXPECT_EQ(list.Known, 1) << "the counts stay current for the panel";
    EXPECT_EQ(list.Unknown, 2);
    EXPECT_EQ(outcome.Indicators.ShapeSafeHint, "Known processes: 1 Unknown processes: 2");
    EXPECT_FALSE(snapshot.ListFillWanted());

    list.WindowVisible = true;
    list.FillWanted = true;  // as the window does when it is shown
    // A fill is wanted only with the window shown, FillWanted set and auto refresh on, and the
    // pass that fills the rows clears it.
    EXPECT_TRUE(snapshot.ListFillWanted());
    list.AutoRefresh = false;
    EXPECT_FALSE(snapshot.ListFillWanted()) << "without Auto refresh the rows stand still";
    list.AutoRefresh = true;
    Pass({checked, other, other});
    EXPECT_FALSE(snapshot.ListFillWanted());
    EXPECT_EQ(list.Rows.size(), 3u);
    EXPECT_NE(list.TimeStamp, shownAt);
}

TEST_F(SnapshotFixture, TopProcessAndItsDailyHistory) {
    const struct {
        const char* what;
        std::vector<ProcessSample> processes;
        const char* top;
        bool lineWritten;
    } passes[] = {
        {"first pass always writes", {Process(10, "a", 4096, "/a"), Process(11, "b", 4096, "/b")}, "a", true},
        {"same top, other size", {Process(10, "a", 8192, "/a"), Process(11, "b", 4096, "/b")}, "a", false},
        {"another name, same size as recorded",
         {Process(10, "a", 0, "/a"), Process(11, "b", 4096, "/b")},
         "b",
         false},
        {"another name and size", {Process(10, "a", 0, "/a"), Process(11, "b", 65536, "/b")}, "b", true},
        {"a second instance takes over",
         {Process(11, "b", 0, "/b"), Process(12, "b", 1 << 20, "/b")},
         "b",
         false},
        {"unreadable path",
         {Process(13, "c", 1 << 24, "Permission denied", ImagePathKind::Failed)},
         "c",
         true},
    };
    // The top process has the largest working set. A line is written on the first pass, and after
    // that only when both name and size differ from the last line written. Growth of a, or b at
    // a's recorded 4096, writes nothing; b at 65536 does.
    std::size_t lines = 1;  // the header
    for (const auto& pass : passes) {
        const bool changed = Pass(pass.processes).TopProcessChanged;
        EXPECT_EQ(figures.TopProcName, pass.top) << pass.what;
        EXPECT_EQ(changed, pass.lineWritten) << pass.what;
        if (pass.lineWritten) ++lines;
        EXPECT_EQ(TopListLines().size(), lines) << pass.what;
    }
    const auto written = TopListLines();
    EXPECT_EQ(written[0], TopListHeader());
    // The fields are time, PID, name, KB, share of memory, path and 42. For process c, 16384 out
    // of 8·1024·1024 × 100 is 0.195, written 0.20, and its unreadable path is written N\A.
    EXPECT_EQ(written[1], "2026.12.15 10:30:00;10;a;4;0.00;/a;42");
    EXPECT_EQ(written.back(), "2026.12.15 10:30:00;13;c;16384;0.20;N\\A;42");

    clock.now = EncodeDateTime({2026, 12, 16, 0, 0, 5, 0});
    Pass({Process(14, "d", 1 << 25, "/d")});
    const auto nextDay = TopListLines();
    // After midnight the date changes, so the new day's file holds its header and one line.
    ASSERT_EQ(nextDay.size(), 2u) << "midnight starts a new file with its header";
    EXPECT_EQ(nextDay[0], TopListHeader());
}

// A day file that cannot be written is told once per streak of failures, not at every change.
TEST_F(SnapshotFixture, AFailingTopListIsToldOncePerStreak) {
    const fs::path csv = folder / "csv";
    fs::remove_all(csv);
    // A plain file named csv stands where the folder belongs, so the day file cannot be written.
    test::WriteBytes(csv, "a file where the folder belongs");
    const auto failure = Pass({Process(10, "a", 4096, "/a")}).SaveFailure;
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, ::testing::HasSubstr("Could not write the top-process history"));
    // A second failure in a row is not reported, even though the top process changed.
    EXPECT_FALSE(Pass({Process(11, "b", 8192, "/b")}).SaveFailure) << "the same streak";

    fs::remove(csv);
    fs::create_directory(csv);
    EXPECT_FALSE(Pass({Process(12, "c", 16384, "/c")}).SaveFailure);
    // With the folder back, a new day file is written: header plus one line.
    EXPECT_EQ(TopListLines().size(), 2u) << "written again once the folder is back";

    fs::remove_all(csv);
    test::WriteBytes(csv, "");
    // After a success, the next failure begins a new streak and is reported again.
    EXPECT_TRUE(Pass({Process(13, "d", 32768, "/d")}).SaveFailure) << "a new streak is told again";
}

TEST_F(SnapshotFixture, ProcessCountColours) {
    const struct {
        int count;
        Rgb colour;
        const char* hint;
    } cases[] = {
        {50, colours::MoneyGreen, "Excellent process count!"},
        {51, colours::Olive, "Optimal process count!"},
        {100, colours::Olive, "Optimal process count!"},
        {101, {0, 0, 128}, "More than 100 processes are running, they may degrade performance!"},
        {150, {0, 0, 128}, "More than 100 processes are running, they may degrade performance!"},
        {151, colours::Maroon,
         "Too many processes are running, they degrade system overall performance by eating up CPU time and "
         "RAM!"},
    };
    // Up to 50 processes gave MoneyGreen, up to 100 Olive, up to 150 {0, 0, 128}, and 151 Maroon.
    for (const auto& c : cases) {
        std::vector<ProcessSample> processes;
        for (int i = 0; i < c.count; ++i) processes.push_back(Process(100 + i, "p", 4096, "/p"));
        const auto view = Pass(processes).Indicators;
        EXPECT_EQ(view.ShapeCountColour, c.colour) << c.count;
        EXPECT_EQ(view.ShapeCountHint, c.hint) << c.count;
    }
    EXPECT_EQ(figures.MaxProcessCount, 151);
    // MaxProcessCount keeps the peak, and the label shows the current and peak counts.
    EXPECT_EQ(Pass({Process(1, "p", 1, "/p")}).Indicators.LabelProcCount, "1|151");
}

// Known is the checked processes plus the listed system processes where the platform counts them
// as known (Windows' PIDs 0 and 4); Linux counts none of them, and a system process that is not
// listed is never made up.
TEST_F(SnapshotFixture, KnownAndUnknownProcesses) {
    const auto idle = Process(0, "idle", 0, "");
    const auto system = Process(4, "system", 0, "");
    const auto checked = Process(20, "checked", 4096, "/usr/bin/checked");
    const auto other = Process(21, "other", 4096, "/usr/bin/other");
    const struct {
        bool systemKnown;
        std::vector<ProcessSample> processes;
        int known;
        int unknown;
        Rgb colour;
        const char* hint;
    } cases[] = {
        {true, {idle, system}, 2, 0, colours::MoneyGreen, "All currently running processes are known!"},
        {true, {idle, checked}, 2, 0, colours::MoneyGreen, "All currently running processes are known!"},
        {true, {}, 0, 0, colours::MoneyGreen, "All currently running processes are known!"},
        {true,
         {idle, system, checked, other},
         3,
         1,
         {255, 255, 0},
         "Known processes: 3 Unknown processes: 1"},
        {true,
         {checked, other, other, other, other, other, other},
         1,
         6,
         colours::Maroon,
         "Known processes: 1 Unknown processes: 6"},
        {false, {idle, system}, 0, 2, {255, 255, 0}, "Known processes: 0 Unknown processes: 2"},
        {false,
         {idle, system, checked, other},
         1,
         3,
         {255, 255, 0},
         "Known processes: 1 Unknown processes: 3"},
        {false, {checked}, 1, 0, colours::MoneyGreen, "All currently running processes are known!"},
    };
    // Each case uses a fresh ProcessSnapshot but the same list, whose counts every pass sets anew.
    // PIDs 0 and 4 are known only where the platform counts them, and a checked process is always
    // known. No unknown process gives MoneyGreen, 1 to 3 gave yellow, and 6 gave Maroon.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        platform.System.CountedAsKnown = c.systemKnown;
        ProcessSnapshot pass{platform, clock,  NumberSeparators{".", ","}, folder, options, seams, bars,
                             list,     figures};
        platform.Processes = c.processes;
        const auto view = pass.RefreshProcessSnapshot(false, memory).Indicators;
        EXPECT_EQ(view.ShapeSafeColour, c.colour) << c.systemKnown;
        EXPECT_EQ(view.ShapeSafeHint, c.hint) << c.systemKnown;
        EXPECT_EQ(list.Known, c.known) << c.systemKnown;
        EXPECT_EQ(list.Unknown, c.unknown) << c.systemKnown;
    }
    platform.System.CountedAsKnown = true;
    Pass({checked});
    // The check lookup fills column 5 with its time and column 6 with its log name.
    EXPECT_EQ(list.Rows[0].Cells[5], "2026.12.01 09:00");
    EXPECT_EQ(list.Rows[0].Cells[6], "virlog_1.txt");
    EXPECT_EQ(list.Known, 1);

    list.AutoRefresh = false;  // the list and its counts stand still
    Pass({other, other});
    EXPECT_EQ(list.Rows.size(), 1u);
    EXPECT_EQ(list.Known, 1);
}

TEST_F(SnapshotFixture, SelectedProcessStatisticsWrapTheInstanceCount) {
    // The selected process is counted only with both options on.
    options.CheckBoxUserSelected = options.CheckBoxTPIndicator = true;
    figures.SelectedProcStats.Name = "worker";
    std::vector<ProcessSample> processes;
    // " Worker " matches the selected "worker" after trimming and case folding, but "worker2" does
    // not. 256 instances wrap the count to 0, while the byte sum reaches 256 × 4096.
    for (std::uint32_t i = 0; i < 256; ++i) processes.push_back(Process(1000 + i, " Worker ", 4096, "/w"));
    processes.push_back(Process(2000, "worker2", 4096, "/w2"));
    Pass(processes);
    EXPECT_EQ(figures.SelectedProcStats.InstanceCount, 0) << "256 instances wrap to 0";
    EXPECT_EQ(figures.SelectedProcStats.WorkingSetSum, 256u * 4096);

    options.CheckBoxTPIndicator = false;  // the option is disabled: nothing is counted
    // With the option off the sum is reset to 0, not kept.
    Pass(processes);
    EXPECT_EQ(figures.SelectedProcStats.WorkingSetSum, 0u);
}

TEST_F(SnapshotFixture, ProcessBarsFollowEverySnapshot) {
    Pass({Process(30, "Grow.EXE", 100 << 20, "/g"), Process(31, "small", 0, "/s")});
    Pass({Process(30, "Grow.EXE", 4 << 20, "/g2")});
    // Process 31 keeps its slot even though it is absent from the second pass.
    ASSERT_EQ(bars.ProcessBarCount(), 2);
    const TProcessBar& grow = bars.Slot(1);
    EXPECT_EQ(TextOf(grow.Name), "grow.exe");
    EXPECT_EQ(grow.PID, 30u);
    // The name is stored lower-cased. The 100 MiB pass set the peaks, height 80 and 102400 KB,
    // while the current height 16 and 4096 KB come from the 4 MiB pass.
    EXPECT_EQ(grow.CurrentHeight, 16);
    EXPECT_EQ(grow.MaxHeight, 80) << "the highest bar keeps its peak";
    EXPECT_EQ(grow.CurrentKB, 4096);
    EXPECT_EQ(grow.MaxKB, 102400);
    EXPECT_EQ(TextOf(grow.PathHint), "/g2");
    EXPECT_EQ(BarNameHint(grow), "Grow.EXE - Detected: 2026.12.15 10:30:00")
        << "the name as the system gave it";
    EXPECT_EQ(BarNameHint(bars.Slot(2)), "small - Detected: 2026.12.15 10:30:00");
    // A process absent from the latest pass is inactive.
    EXPECT_FALSE(bars.Slot(2).Active);
    EXPECT_EQ(figures.MaxSumKB, 102400);
    EXPECT_EQ(figures.TheoreticalMaxKB, 102400);

    // The 5001st pair empties the table: it takes slot 1 and later processes of the pass follow.
    for (std::uint32_t pid = 100; bars.UsedSlots().size() < ProcessBarSlots; ++pid)
        bars.CreateBarObjects(pid, "filler", clock.now);
    // grow.exe is found in its old slot before new1 empties the table, so only new1 and new2
    // remain.
    Pass({Process(30, "grow.exe", 4096, "/g"), Process(40, "new1", 4096, "/n1"),
          Process(41, "new2", 4096, "/n2")});
    EXPECT_EQ(bars.ProcessBarCount(), 2);
    EXPECT_EQ(bars.Find(40, "new1"), 1);
    EXPECT_EQ(bars.Find(41, "new2"), 2);
    EXPECT_EQ(bars.Find(30, "grow.exe"), 0) << "taken again at the next pass";
}

TEST_F(SnapshotFixture, ExportWritesEveryProcessAndItsCopy) {
    options.CheckBoxAutoExport = true;
    Pass({Process(0, "idle", 0, ""), Process(50, "we;ird\nname", 1536, "/tmp/we;ird\r\nname")}, true);
    const auto lines = ReadLines(folder / "csv" / "ProcList.csv");
    ASSERT_TRUE(lines);
    // Rows are numbered from 1, fields holding ';' are quoted, each CR and LF becomes a space, and
    // 1536 bytes are written as 2 KB.
    EXPECT_EQ(*lines,
              (std::vector<std::string>{
                  "ROW;PID;PROCESS IMAGE NAME;MEMORY WORKING SET SIZE[KB];FULL IMAGE PATH (if available)",
                  "1;0;idle;0;[System Idle Process - kernel threads]",
                  "2;50;\"we;ird name\";2;\"/tmp/we;ird  name\"",
              }));
    // The export also leaves a copy in the tmp folder.
    EXPECT_TRUE(fs::exists(folder / "tmp" / "ProcList.tmp"));

    options.CheckBoxAutoGen = true;
    Pass({Process(1, "one", 4096, "/one")}, true);
    // With AutoGen an extra file is written, named after the clock's time.
    EXPECT_TRUE(fs::exists(folder / "csv" / "ProcList_20261215_103000.csv"));

    fs::remove_all(folder / "tmp");
    // Without the tmp folder the export fails. The option is switched off and the message names
    // the tmp file that could not be written.
    const SnapshotOutcome failed = Pass({Process(1, "one", 4096, "/one")}, true);
    EXPECT_FALSE(options.CheckBoxAutoExport) << "a failed export switches the option off";
    ASSERT_TRUE(failed.SaveFailure) << "and says why";
    EXPECT_THAT(*failed.SaveFailure, ::testing::StartsWith("The process list export is switched off"));
    EXPECT_THAT(*failed.SaveFailure, ::testing::HasSubstr(Utf8FromPath(folder / "tmp" / "ProcList.tmp")));
}

}  // namespace
}  // namespace korvane
