#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "antivirus/ScanLog.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TEST(ScanLog, WaitingLinesComeAtTheirTicksAndAllThreeAfterAHundredPolls) {
    ScanLog log;
    EXPECT_EQ(log.PrepareScanLog("CLAMAV"), (Lines{"Please wait, CLAMAV antivirus is scanning ...",
                                                   "During the scan you can minimize this window to taskbar "
                                                   "and can use main program in parallel ...",
                                                   " "}));
    std::map<int, Lines> byPoll;
    for (int poll = 1; poll <= 100; ++poll)
        if (Lines lines = log.TimerUpdateTimer(false, "/nowhere/log.txt"); !lines.empty())
            byPoll[poll] = lines;
    const Lines still{"Antivirus is still working ..."};
    const Lines panic{"Dont panic, it may take a longer time ..."};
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
    EXPECT_FALSE(log.OkEnabled);
    EXPECT_FALSE(log.MarkEnabled);
}

TEST(ScanLog, TheEndedScanShowsItsTrimmedLogAndOnlyAProcessScanCanBeMarked) {
    for (const bool processScan : {true, false}) {
        test::TempFolder folder{"log"};
        const fs::path logFile = folder / "log" / "20240315143005_CLAMAVlog.txt";
        std::ofstream(logFile) << "  /tmp/x: Test.Sig.UNOFFICIAL FOUND \r\n\t/tmp/y: OK\n";
        std::ofstream(folder / "log" / "antivir.sh") << "record\n";
        ScanLog log;
        log.ScanIsProcessScan = processScan;
        log.PrepareScanLog("CLAMAV");
        EXPECT_TRUE(log.TimerUpdateTimer(false, logFile).empty());
        EXPECT_FALSE(log.MarkEnabled);
        EXPECT_EQ(log.TimerUpdateTimer(true, logFile),
                  (Lines{"/tmp/x: Test.Sig.UNOFFICIAL FOUND", "/tmp/y: OK",
                         "This log file can be found here: " + logFile.string()}));
        EXPECT_FALSE(fs::exists(folder / "log" / "antivir.sh"));
        EXPECT_FALSE(log.Watching);
        EXPECT_TRUE(log.OkEnabled);
        EXPECT_EQ(log.MarkEnabled, processScan);
        EXPECT_TRUE(log.TimerUpdateTimer(true, logFile).empty());  // finished: nothing more
    }
}

TEST(ScanLog, AClosedWindowWatchesNoMoreAndANewScanStartsAfresh) {
    ScanLog log;
    log.ScanIsProcessScan = true;
    log.PrepareScanLog("CLAMAV");
    for (int poll = 0; poll < 12; ++poll) log.TimerUpdateTimer(false, "/nowhere");
    log.FormClose();
    EXPECT_EQ(log.WaitTicks, 0);
    EXPECT_TRUE(log.TimerUpdateTimer(true, "/nowhere").empty());
    log.PrepareScanLog("CLAMAV");
    EXPECT_TRUE(log.Watching);
    for (int poll = 0; poll < 12; ++poll) EXPECT_TRUE(log.TimerUpdateTimer(false, "/nowhere").empty());
    // An unreadable log shows as an empty one: only where it is.
    EXPECT_EQ(log.TimerUpdateTimer(true, "/nowhere/log.txt"),
              Lines{"This log file can be found here: /nowhere/log.txt"});
}

}  // namespace
}  // namespace korvane
