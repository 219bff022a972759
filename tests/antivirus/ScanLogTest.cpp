/*
 * Checks ScanLog, the state behind the scan progress window. PrepareScanLog starts a watch and
 * returns the opening lines. Each TimerUpdateTimer poll then returns lines to add: waiting lines
 * on fixed ticks, or, once its flag says the scan ended, the trimmed log with its place and any
 * refusal. ScanIsProcessScan, ScannedPath and Verdict are set before the ending poll, and
 * ReadScanVerdict judges log lines by a ScanVerdictRule. FormClose stops the watch, and a new
 * PrepareScanLog restarts it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>

#include "antivirus/ScanLog.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TEST(ScanLog, WaitingLinesComeAtTheirTicksAndAllThreeAfterAHundredPolls) {
    ScanLog log;
    // The third opening line is a single space, giving a blank line before the waiting lines.
    EXPECT_EQ(log.PrepareScanLog("CLAMAV"), (Lines{"Please wait, CLAMAV antivirus is scanning ...",
                                                   "During the scan you can minimize this window to taskbar "
                                                   "and can use main program in parallel ...",
                                                   " "}));
    std::map<int, Lines> byPoll;
    // With the flag false the path need not exist; only the poll count decides what comes out.
    for (int poll = 1; poll <= 100; ++poll)
        if (Lines lines = log.TimerUpdateTimer(false, "/nowhere/log.txt"); !lines.empty())
            byPoll[poll] = lines;
    const Lines still{"Antivirus is still working ..."};
    const Lines panic{"Dont panic, it may take a longer time ..."};
    // A still line comes every 13 polls (13, 26 … 91) and a panic line every 29 (29, 58, 87). Poll
    // 100 gives still, coffee and panic together, and no other poll gives anything.
    EXPECT_EQ(byPoll, (std::map<int, Lines>{{13, still},
                                            {26, still},
                                            {29, panic},
                                            {39, still},
                                            {52, still},
                                            {58, panic},
                                            {65, still},
                                            {78, still},
                                            {87, panic},
                                            {91, still},
                                            {100,
                                             {"Antivirus is still working ...",
                                              "In the meantime you may drink a good coffee ...",
                                              "Dont panic, it may take a longer time ..."}}}));
    // Waiting lines alone never enable OK or marking.
    EXPECT_FALSE(log.OkEnabled);
    EXPECT_FALSE(log.MarkEnabled);
}

// The cases below expect three kinds of line. A clean line is the scanned path followed exactly by
// ": OK". A line ending in " FOUND" or " ERROR" is a problem. A line starting with "ERROR:" is a
// problem whatever file it names.
const ScanVerdictRule ClamRule{": OK", {" FOUND", " ERROR"}, {"ERROR:"}};

TEST(ScanLog, TheEndedScanShowsItsTrimmedLogAndOnlyACleanProcessScanCanBeMarked) {
    // The log text is written raw and shown trimmed: leading tabs and spaces, trailing spaces and
    // the \r of a CRLF line go. An empty log shows no lines and is refused as not reported. A
    // memory scan is never markable and adds no refusal line.
    const struct {
        bool processScan;
        const char* log;
        Lines shownLog;
        std::optional<std::string> refused;  // the last line, when the mark is refused
    } cases[] = {
        {true, "  /tmp/x: OK \r\n", {"/tmp/x: OK"}, std::nullopt},
        {false, "  /tmp/x: OK \r\n", {"/tmp/x: OK"}, std::nullopt},  // a memory scan: never, silently
        {true,
         "\t/tmp/x: Test.Sig.UNOFFICIAL FOUND \n/tmp/y: OK\n",
         {"/tmp/x: Test.Sig.UNOFFICIAL FOUND", "/tmp/y: OK"},
         "The scan reported a threat or an error: the file cannot be marked as checked."},
        {true, "", {}, "The log does not report the file clean: it cannot be marked as checked."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        test::TempFolder folder{"log"};
        // The log sits in a log folder with antivir.sh beside it, and the ending poll is expected
        // to delete that script.
        const fs::path logFile = folder / "log" / "20240315143005_CLAMAVlog.txt";
        std::ofstream(logFile) << c.log;
        std::ofstream(folder / "log" / "antivir.sh") << "record\n";
        ScanLog log;
        log.ScanIsProcessScan = c.processScan;
        log.ScannedPath = "/tmp/x";
        log.Verdict = ClamRule;
        log.PrepareScanLog("CLAMAV");
        // The first unfinished poll comes before tick 13, so it adds nothing and marking stays
        // off.
        EXPECT_TRUE(log.TimerUpdateTimer(false, logFile).empty());
        EXPECT_FALSE(log.MarkEnabled);
        // The ending lines come in order: the trimmed log, then where the log is, then the refusal
        // if there is one.
        const Lines shown = log.TimerUpdateTimer(true, logFile);
        Lines expected = c.shownLog;
        expected.push_back("This log file can be found here: " + logFile.string());
        if (c.refused) expected.push_back(*c.refused);
        EXPECT_EQ(shown, expected);
        EXPECT_FALSE(fs::exists(folder / "log" / "antivir.sh"));
        EXPECT_FALSE(log.Watching);
        EXPECT_TRUE(log.OkEnabled);
        EXPECT_EQ(log.MarkEnabled, c.processScan && !c.refused);
        // Watching has stopped, so a further ending poll adds nothing.
        EXPECT_TRUE(log.TimerUpdateTimer(true, logFile).empty());  // finished: nothing more
    }
}

// The verdict on the scanned file: clean only by its own clean line, and any finding or error in
// the log, of this file or another, withholds it.
TEST(ScanLog, TheVerdictOfTheLog) {
    using V = ScanVerdict;
    const struct {
        std::vector<std::string> lines;
        V verdict;
    } cases[] = {
        {{"/tmp/x: OK"}, V::Clean},
        {{"/tmp/y: OK", "/tmp/x: OK"}, V::Clean},
        {{"/tmp/x: Eicar-Signature FOUND"}, V::Problem},
        {{"/tmp/x: OK", "/tmp/x: Heuristics.Broken.Executable FOUND"}, V::Problem},
        {{"/tmp/x: Can't open file or directory ERROR"}, V::Problem},
        {{"ERROR: Could not connect to clamd on LocalSocket /run/clamav/clamd.ctl"}, V::Problem},
        {{}, V::NotReported},
        {{"/tmp/y: OK"}, V::NotReported},           // another file's verdict
        {{"/tmp/x: OK (cached)"}, V::NotReported},  // not the clean line itself
        {{"/tmp/x/z: OK"}, V::NotReported},
    };
    for (const auto& c : cases) {
        // For the failure message: the case's last line, or (empty).
        const std::string shown = c.lines.empty() ? "(empty)" : c.lines.back();
        EXPECT_EQ(ReadScanVerdict(c.lines, "/tmp/x", ClamRule), c.verdict) << shown;
        // A default rule has nothing to match, so every case is NotReported.
        EXPECT_EQ(ReadScanVerdict(c.lines, "/tmp/x", ScanVerdictRule{}), V::NotReported)
            << "a product without a rule gives no verdict: " << shown;
    }
    // Without a scanned path no line can be that path's clean line.
    EXPECT_EQ(ReadScanVerdict({"/tmp/x: OK"}, "", ClamRule), V::NotReported);
    // A clean verdict has no refusal text.
    EXPECT_EQ(MarkRefusedText(V::Clean), "");
}

TEST(ScanLog, AClosedWindowWatchesNoMoreAndANewScanStartsAfresh) {
    ScanLog log;
    log.ScanIsProcessScan = true;
    log.PrepareScanLog("CLAMAV");
    // Twelve polls stop one short of the tick-13 still line.
    for (int poll = 0; poll < 12; ++poll) log.TimerUpdateTimer(false, "/nowhere");
    // FormClose zeroes the tick count and ends the watch, so even an ending poll adds nothing.
    log.FormClose();
    EXPECT_EQ(log.WaitTicks, 0);
    EXPECT_TRUE(log.TimerUpdateTimer(true, "/nowhere").empty());
    log.PrepareScanLog("CLAMAV");
    EXPECT_TRUE(log.Watching);
    // Had FormClose kept the 12 ticks, the first poll here would be the 13th and show a still
    // line. Twelve empty polls show the count restarted.
    for (int poll = 0; poll < 12; ++poll) EXPECT_TRUE(log.TimerUpdateTimer(false, "/nowhere").empty());
    // An unreadable log shows as an empty one: only where it is, and that it clears nothing.
    EXPECT_EQ(log.TimerUpdateTimer(true, "/nowhere/log.txt"),
              (Lines{"This log file can be found here: /nowhere/log.txt",
                     "The log does not report the file clean: it cannot be marked as checked."}));
    // An unreadable log is not a clean verdict, so marking stays off.
    EXPECT_FALSE(log.MarkEnabled);
}

}  // namespace
}  // namespace korvane
