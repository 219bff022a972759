/*
 * Checks the text lines built for an automatic warning e-mail and for a test message, and the
 * selection of the newest detected records from the detection cache. Figures() supplies one shared
 * baseline whose values are traced to exact expected strings, so each test changes only the fields
 * it is about. The full-report test pins every line and its order. The other tests look up single
 * lines, the events present for each flag combination, the newest-first process list, core-usage
 * clamping, and the notes and antivirus lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Version.h"
#include "detection/DetectedCache.h"
#include "warnings/WarningReport.h"

namespace korvane {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Not;
using ::testing::StartsWith;

// Builds a record whose name and path carry a space on each side, so the report tests show whether
// these fields are trimmed; record n is named procn with path /usr/bin/procn.
DetectedReportRecord Record(int n) {
    DetectedReportRecord r;
    r.Name = " proc" + std::to_string(n) + " ";
    r.Path = " /usr/bin/proc" + std::to_string(n) + " ";
    return r;
}

// Baseline figures read by every report test; the full-report test expects each value here at a
// fixed place, so changing one means changing its expected line.
ReportFigures Figures() {
    ReportFigures f;
    f.Now = EncodeDateTime({2024, 3, 15, 14, 30, 5, 0});  // a Friday
    f.ComputerName = "WORKSTATION";
    f.LabelRuntime = "0:01:02:03";
    f.CombinedPerf = 42;
    f.LabelPerf = "Good";
    f.BottleneckCount = 3;
    f.TotalPhysKB = 8000000;
    f.TheoreticalMaxKB = 4000000;
    f.LabelLoad = "55";
    f.LabelProcCount = "120|130";
    f.CpuName = "Test CPU";
    f.ProcessorCount = 2;
    // The expected report rounds this to a whole percent and shows 98%, while the 7.4 below shows
    // as the two-digit 07%.
    f.MaxTotalCpuUsage = 97.5;
    f.TotalCpuUsage = 7.4;
    // One usage per core: with ProcessorCount 2 the report prints CORE1 as 12.35% and CORE2 as
    // 03.00%, with two decimals and at least two integer digits.
    f.CoreUsagePercent = {12.345, 3};
    f.DetectedCount = 1;
    DetectedReportRecord r = Record(1);
    r.Company = " Maker ";
    r.Description = "Tool";
    r.FileVersion = "1.2";
    r.ProductName = "Product";
    // 1,234,567 bytes divided by 1024 gives 1205.63 KB, the second figure on the IMAGE SIZE line.
    r.ImageSizeBytes = 1234567;
    r.TcpLocalIps = "127.0.0.1";
    r.TcpLocalPorts = "80";
    r.UdpPorts = "53";
    f.NewestDetected = {r};
    f.LabelTopProcess = "firefox  12.00%  1,000KB";
    f.LabelTPName = "firefox";
    f.LabelTotal = "7,812";
    f.LabelFree = "3,000";
    f.LabelTheoretical = "3,906";
    f.LabelLHis = "40|60|50";
    // 2048 * 1024 KB is 2,048 MB on the PAGEFILE MAX SIZE line; the minimum of 1536 KB, which is
    // 1.5 MB, shows as 02, and the maximum of 1.5 * 1024 * 1024 KB shows as 1,536 MB.
    f.PageFileTotalKB = 2048 * 1024.0;
    f.PageFileUsedMinKB = 1536;
    f.PageFileUsedMaxKB = 1024 * 1024.0 * 1.5;
    f.LabelPageFile = "12";
    return f;
}

// With these separators the expected lines group thousands with a comma and write decimals with a
// dot.
const NumberSeparators Separators{".", ","};
// The 56-dash line that frames the version and link block at the end of each report.
const std::string Rule(56, '-');

TEST(WarningReport, EveryLineInItsOrderWithEveryConditionHolding) {
    // The load threshold has spaces on both sides yet appears as 90%, while the leading space of
    // the CPU threshold stays and gives a double space before 85%; the last field turns on the
    // graph note.
    const ReportOptions options{" 90 ", "100", " 85", true};
    ReportFigures figures = Figures();
    figures.ChangedExecutables = {"EXECUTABLE CHANGED: /usr/bin/proc1 | SHA-256 aa -> bb"};
    // All four flags are set, so each event block appears, along with the changed-executable
    // block.
    const auto lines = WarningReportLines(figures, {true, true, true, true}, options, Separators);
    EXPECT_THAT(
        lines,
        ElementsAreArray(std::vector<std::string>{
            "[WORKSTATION] This is an Auto generated report of Korvane application.",
            " ",
            "MAIL CREATION TIME: 2024.03.15 14:30:05 (Friday)",
            " ",
            "RUNNING TIME (days/hours/mins/secs): 0:01:02:03",
            " ",
            "COMPUTER NAME: WORKSTATION",
            "SYSTEM COMBINED PERFORMANCE LEVEL (CPU+MEMORY): 42% [Good]",
            " ",
            "DETECTED BOTTLENECKS (PERFORMANCE<10%): 3 times",
            " ",
            "DETECTED EVENT: at least one new process is detected in process pool: ",
            "NAME: proc1",
            "PATH: /usr/bin/proc1",
            "COMPANY: Maker",
            "DESCRIPTION: Tool",
            "FILE VERSION: 1.2",
            "PRODUCT NAME: Product",
            "IMAGE SIZE: 1,234,567 bytes | 1205.63 KB",
            "NETWORK ACTIVITY INFO (if available): ",
            "TCP LOCAL IPs: 127.0.0.1",
            "TCP LOCAL PORTs: 80",
            "TCP REMOTE IPs: ",
            "TCP REMOTE PORTs: ",
            "UDP IPs: ",
            "UDP PORTS: 53",
            "DETECTED EVENT: an executable has another content at the same path: ",
            "EXECUTABLE CHANGED: /usr/bin/proc1 | SHA-256 aa -> bb",
            " ",
            "DETECTED EVENT: system memory load is greater/equal to 90%",
            "SYSTEM MEMORY LOAD[%]: 55",
            "DETECTED EVENT: process count is greater/equal to 100",
            " ",
            "RUNNING/ MAX PROCESS COUNT: 120|130",
            "DETECTED EVENT: CPU usage is greater/equal to  85%",
            " ",
            "DETECTED CPU: Test CPU",
            "DETECTED CORES: 2",
            "CPU HISTORICAL MAX USAGE: 98%",
            " ",
            "CPU CURRENT USAGE: 07%",
            "CORE1 USAGE: 12.35%",
            "CORE2 USAGE: 03.00%",
            " ",
            "LAST DETECTED PROCESS: /usr/bin/proc1",
            " ",
            "TOP PROCESS: firefox  12.00%  1,000KB",
            "(NAME/ MEM.RATIO/ WORK.SET)",
            " ",
            "USER SELECTED PROCESS: firefox",
            "(NAME/ INSTANCE/ RATING/ WORK.SET)",
            " ",
            "TOTAL MEMORY[MB]: 7,812",
            "FREE MEMORY[MB]: 3,000",
            "THEORETICAL MAX USAGE[MB]: 3,906",
            "SYSTEM MEMORY LOAD MIN/ MAX/ AVG[%]: 40|60|50",
            " ",
            "PAGEFILE MAX SIZE[MB]: 2,048",
            "PAGEFILE IN USE MIN [MB]: 02",
            "PAGEFILE IN USE MAX [MB]: 1,536",
            "PAGEFILE IN USE[MB]: 12",
            " ",
            "ANTIVIRUS INFO:",
            "ESET ANTIVIRUS DETECTED: NO",
            "AVAST ANTIVIRUS DETECTED: NO",
            " ",
            "Notes: the attached graph snapshot image may slightly represent different status and values.",
            Rule,
            std::string("KORVANE v") + VersionText,
            Rule,
            "https://korvane.example.org/",
            "https://korvane.example.org/twitter",
            "https://korvane.example.org/instagram",
            "https://korvane.example.org/facebook",
            Rule,
        }));
}

// One row of the event table: a name shown in test names and failure output, the flags to set, and
// the event lines expected in order.
struct ConditionCase {
    const char* name;
    WarningFlags flags;
    std::vector<std::string> events;
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class Conditions : public ::testing::TestWithParam<ConditionCase> {};

// Only the conditions that hold are named, in the order new process, memory load, count, CPU.
TEST_P(Conditions, NameTheirEventsInOrder) {
    // The graph option is off and no threshold has spaces, so the event texts match the constants
    // below exactly.
    const auto lines =
        WarningReportLines(Figures(), GetParam().flags, {"90", "100", "85", false}, Separators);
    std::vector<std::string> events;
    for (const auto& line : lines)
        if (line.rfind("DETECTED EVENT: ", 0) == 0) events.push_back(line);
    EXPECT_EQ(events, GetParam().events);
}

const std::string NewEvent = "DETECTED EVENT: at least one new process is detected in process pool: ";
const std::string LoadEvent = "DETECTED EVENT: system memory load is greater/equal to 90%";
const std::string CountEvent = "DETECTED EVENT: process count is greater/equal to 100";
const std::string CpuEvent = "DETECTED EVENT: CPU usage is greater/equal to 85%";

INSTANTIATE_TEST_SUITE_P(
    Table, Conditions,
    ::testing::Values(ConditionCase{"NewProcess", {true, false, false, false}, {NewEvent}},
                      ConditionCase{"Load", {false, true, false, false}, {LoadEvent}},
                      ConditionCase{"Count", {false, false, true, false}, {CountEvent}},
                      ConditionCase{"Cpu", {false, false, false, true}, {CpuEvent}},
                      ConditionCase{"CpuAndNewProcess", {true, false, false, true}, {NewEvent, CpuEvent}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WarningReport, TenDetectedRecordsAreListedNewestFirstAndNineGiveTheLastOnly) {
    ReportFigures f = Figures();
    // Figures() already holds Record(1), so pushing Record(2) to Record(11) and cutting to ten
    // leaves proc1 to proc10 in that order.
    for (int n = 1; n <= 10; ++n) f.NewestDetected.push_back(Record(n + 1));
    f.NewestDetected.resize(10);
    f.DetectedCount = 10;
    auto lines = WarningReportLines(f, {}, {}, Separators);
    auto heading = std::find(lines.begin(), lines.end(), "LAST 10 DETECTED PROCESSES (NEWEST ON TOP): ");
    ASSERT_NE(heading, lines.end());
    // Each record takes two lines, a bracketed name and an indented path, so ten records fill
    // heading+1 to heading+20 and a blank line follows at heading+21.
    EXPECT_THAT(std::vector<std::string>(heading + 1, heading + 5),
                ElementsAre("[ proc1 ]", "  /usr/bin/proc1", "[ proc2 ]", "  /usr/bin/proc2"));
    EXPECT_EQ(*(heading + 20), "  /usr/bin/proc10");
    EXPECT_EQ(*(heading + 21), " ");

    // With nine detections the list is dropped and only the first record's path is reported.
    f.DetectedCount = 9;
    lines = WarningReportLines(f, {}, {}, Separators);
    EXPECT_THAT(lines, Contains("LAST DETECTED PROCESS: /usr/bin/proc1"));
    EXPECT_THAT(lines, Not(Contains(StartsWith("LAST 10"))));

    // With no records and the new-process flag set, the line still appears, with an empty path.
    f.DetectedCount = 0;
    f.NewestDetected.clear();
    EXPECT_THAT(WarningReportLines(f, {true, false, false, false}, {}, Separators),
                Contains("LAST DETECTED PROCESS: "));
}

TEST(WarningReport, NewestDetectedTakesTheCacheFromItsLastRecordBackwards) {
    DetectedCache cache;
    // Twelve records with distinct fields, so the mapping from cache record to report record can
    // be checked field by field.
    for (int n = 1; n <= 12; ++n) {
        TDetectedProcData record;
        record.Name = "proc" + std::to_string(n);
        record.Path = "/usr/bin/proc" + std::to_string(n);
        record.DetectedSize = n * 1000;
        record.VersionInfo.CompanyName = "Maker " + std::to_string(n);
        record.VersionInfo.ProductName = "Product " + std::to_string(n);
        record.TcpLocalPorts = std::to_string(n) + "|";
        record.UdpIPs = "10.0.0." + std::to_string(n) + "|";
        ASSERT_TRUE(cache.AddDetected(record));
    }
    // Asking for ten of twelve gives proc12 down to proc3: the newest come first and the two
    // oldest are left out.
    const auto newest = NewestDetected(cache, 10);
    ASSERT_EQ(newest.size(), 10u);
    EXPECT_EQ(newest.front().Name, "proc12");
    EXPECT_EQ(newest.back().Name, "proc3");
    EXPECT_EQ(newest.front().Company, "Maker 12");
    EXPECT_EQ(newest.front().ProductName, "Product 12");
    EXPECT_EQ(newest.front().ImageSizeBytes, 12000u);
    EXPECT_EQ(newest.front().TcpLocalPorts, "12|");
    EXPECT_EQ(newest.front().UdpIps, "10.0.0.12|");

    // A limit above the cache size returns every record, and an empty cache gives an empty list.
    EXPECT_EQ(NewestDetected(cache, 20).size(), 12u);
    EXPECT_TRUE(NewestDetected(DetectedCache(), 10).empty());
}

TEST(WarningReport, CoreLinesOnlyForSeveralProcessorsWithUsagesKeptBetween0And100) {
    ReportFigures f = Figures();
    f.ProcessorCount = 3;
    // Out-of-range and NaN usages: -4 and NaN show as 00.00%, and 250 shows as 100.00%.
    f.CoreUsagePercent = {-4, std::nan(""), 250};
    auto lines = WarningReportLines(f, {}, {}, Separators);
    EXPECT_THAT(lines, Contains("CORE1 USAGE: 00.00%"));
    EXPECT_THAT(lines, Contains("CORE2 USAGE: 00.00%"));
    EXPECT_THAT(lines, Contains("CORE3 USAGE: 100.00%"));
    // A single processor prints no per-core lines at all.
    f.ProcessorCount = 1;
    EXPECT_THAT(WarningReportLines(f, {}, {}, Separators), Not(Contains(StartsWith("CORE"))));
}

TEST(WarningReport, NotesFollowTheGraphOptionAndTheMinimisedWindowAndRamShortageIsTold) {
    ReportFigures f = Figures();
    f.Minimised = true;
    // A theoretical maximum above physical memory triggers the RAM shortage line.
    f.TheoreticalMaxKB = f.TotalPhysKB + 1;
    // A blank antivirus name counts as none, so no full-name line is written.
    f.AntivirusFullName = " ";
    auto lines = WarningReportLines(f, {}, {"", "", "", true}, Separators);
    EXPECT_THAT(
        lines,
        Contains("Notes: graph snapshot is not available when the application is in minimized state."));
    EXPECT_THAT(lines, Contains("System RAM maybe not enough, thus causing significant performace issues!"));
    EXPECT_THAT(lines, Not(Contains(StartsWith("ANTIVIRUS FULL NAME"))));
    f.AntivirusFullName = "ClamAV";
    f.EsetDetected = true;
    // With the graph option off, no Notes line is written, minimised or not.
    lines = WarningReportLines(f, {}, {"", "", "", false}, Separators);
    EXPECT_THAT(lines, Not(Contains(StartsWith("Notes:"))));
    EXPECT_THAT(lines, Contains("ESET ANTIVIRUS DETECTED: YES"));
    EXPECT_THAT(lines, Contains("ANTIVIRUS FULL NAME: ClamAV"));
}

TEST(TestMessage, EveryLineInItsOrder) {
    const auto lines = TestMessageLines(Figures());
    // The test message has its own labels, without the spaces after slashes used in the warning
    // report, and SYSTEM LOAD where the warning report says SYSTEM MEMORY LOAD; only the first 25
    // lines are compared here.
    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 25),
                ElementsAre("This is a TEST message from the Korvane application.",
                            "If you can read it, your Auto Warning e-mail settings are correct.", " ",
                            "MAIL CREATION TIME: 2024.03.15 14:30:05 (Friday)", " ",
                            "RUNNING TIME (days/hours/mins/secs): 0:01:02:03", " ", "DETECTED CPU: Test CPU",
                            "DETECTED CORES: 2", "COMPUTER NAME: WORKSTATION", " ",
                            "TOP PROCESS: firefox  12.00%  1,000KB", "(NAME/MEM.RATIO/WORK.SET)",
                            "USER SELECTED PROCESS: firefox", "(NAME/INSTANCE/RATING/WORK.SET)", " ",
                            "TOTAL MEMORY[MB]: 7,812", "FREE MEMORY[MB]: 3,000", "SYSTEM LOAD[%]: 55",
                            "THEORETICAL MAX USAGE[MB]: 3,906", "SYSTEM MEMORY LOAD MIN/MAX/AVG[%]: 40|60|50",
                            " ", "RUNNING/MAX PROCESS: 120|130", " ", Rule));
    // The body has 32 lines in all and ends with the rule.
    EXPECT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines.back(), Rule);
}

}  // namespace
}  // namespace korvane
