/*
 * Tests ProcessDetection through DetectionFixture, which supplies the cache, the event log, the
 * platform, the clock, the data folder and a recording host. Each RunDetectionPass takes a PID, an
 * image name, a path and a working set in KB. A path whose last part names the image either adds a
 * new record or updates the known one, and it logs, archives version info and tells the host as it
 * goes. PrepareDetectionPass and SnapshotDone bracket a snapshot; within one, a repeated status is
 * told once and known records take the snapshot's time. SnapshotDone also saves, at most once a
 * minute. Other tests cover the full cache clearing into a dated archive, hostile and long names,
 * and a saved cache reloaded by a new ProcessDetection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/LineText.h"
#include "detection/DetectionFixture.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

TEST_F(DetectionFixture, ANewProcessIsAddedArchivedLoggedAndShown) {
    detection.RunDetectionPass(10, "tool", "/usr/bin/tool", 2048);
    ASSERT_EQ(cache.DetectedCount(), 1);
    const TDetectedProcData& record = cache.Record(0);
    EXPECT_EQ(record.Name, "tool");
    EXPECT_EQ(record.Path, "/usr/bin/tool");
    EXPECT_EQ(record.FirstDetected, clock.now);
    EXPECT_EQ(record.LastDetected, clock.now);
    // DetectedSize is the size the platform reports for the path's file, as the hostile-names test
    // shows by setting 777.
    EXPECT_EQ(record.DetectedSize, 4321);
    EXPECT_EQ(record.MemMinKB, 2048);
    EXPECT_EQ(record.MemMaxKB, 2048);
    // Memory minimum and maximum both start at the first pass's KB value.
    EXPECT_EQ(record.ActivityIndex, 0);
    EXPECT_TRUE(record.VersionInfo.Archived);
    EXPECT_EQ(record.VersionInfo.ProductName, "tool");
    EXPECT_EQ(record.TcpLocalPorts, "") << "the process holds no sockets";

    // A new process with version info writes two lines with the same stamp. One without version
    // info, such as "own" below, writes only the first line.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{Stamp() + " | NEW PROCESS FOUND: tool",
                                                     Stamp() + " | EXE INFO ARCHIVED: tool"}));
    // A new process triggers an endpoint query, which the status reports before and after it runs.
    EXPECT_EQ(host.grew, std::vector<bool>{true}) << "endpoints were collected, if none found";
    EXPECT_TRUE(host.info.empty());
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"TCP info query ...", "TCP info query done"}));
    EXPECT_EQ(host.label, "tool");
    EXPECT_EQ(host.hint, "Recently detected process: [1] /usr/bin/tool");
    EXPECT_EQ(host.sounds, std::vector<std::string>{"processfind.wav"});
    // The signal counts new processes since it was last cleared.
    EXPECT_EQ(detection.NewProcessSignal(), 1);

    detection.RunDetectionPass(11, "own", "/opt/own/own", 10);
    EXPECT_EQ(log.Lines().back(), Stamp() + " | NEW PROCESS FOUND: own") << "no version, no archive line";
    EXPECT_FALSE(cache.Record(1).VersionInfo.Archived);
    EXPECT_EQ(host.found, (std::vector<std::string>{"tool", "own"}));
}

TEST_F(DetectionFixture, AKnownProcessIsUpdatedNotAdded) {
    detection.RunDetectionPass(10, "tool", "/usr/bin/tool", 2048);
    const DateTime first = clock.now;
    // The clock counts in days, so 1.0 / 24 is one hour.
    clock.now += 1.0 / 24;
    detection.ClearNewProcessSignal();
    host = RecordingDetectionHost{};
    // Matching ignores case in both name and path, so this upper-case pass updates the same
    // record.
    detection.RunDetectionPass(12, "TOOL", "/USR/BIN/TOOL", 4096);
    detection.RunDetectionPass(13, "tool", "/usr/bin/tool", 1024);
    ASSERT_EQ(cache.DetectedCount(), 1);
    EXPECT_EQ(cache.Record(0).FirstDetected, first);
    EXPECT_EQ(cache.Record(0).LastDetected, clock.now);
    // Memory bounds track the extremes across passes: 2048, 4096 and 1024 KB give a minimum of
    // 1024 and a maximum of 4096.
    EXPECT_EQ(cache.Record(0).MemMaxKB, 4096);
    EXPECT_EQ(cache.Record(0).MemMinKB, 1024);
    EXPECT_EQ(log.Lines().size(), 2u);
    // A pass over a known process logs nothing, plays no sound, reports "Query done" and marks the
    // host's details outdated.
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"Query done", "Query done"}));
    EXPECT_EQ(host.outdated, 2);
    EXPECT_TRUE(host.sounds.empty());
    EXPECT_TRUE(host.found.empty());
    EXPECT_EQ(detection.NewProcessSignal(), 0);
}

// Within one snapshot the status is told once while it stays the same, and the known processes
// take the snapshot's time; the next snapshot tells it afresh, with its own time.
TEST_F(DetectionFixture, ASnapshotTellsARepeatedStatusOnceAndGivesItsTime) {
    // Two PIDs per image. Working sets are in bytes and are divided by 1024 for the pass.
    const std::vector<ProcessSample> processes{
        {10, MakeText("tool"), 2048 * 1024, {ImagePathKind::Found, MakeText("/usr/bin/tool")}},
        {11, MakeText("tool"), 1024 * 1024, {ImagePathKind::Found, MakeText("/usr/bin/tool")}},
        {12, MakeText("own"), 4096 * 1024, {ImagePathKind::Found, MakeText("/opt/own/own")}},
        {13, MakeText("own"), 512 * 1024, {ImagePathKind::Found, MakeText("/opt/own/own")}}};
    // Each pass moves the clock on by one second, so the returned start time differs from the
    // clock at every pass.
    const auto snapshot = [&] {
        detection.PrepareDetectionPass(processes);
        const DateTime taken = clock.now;
        for (const ProcessSample& process : processes) {
            clock.now += 1.0 / 86400;  // the passes take their time
            detection.RunDetectionPass(process.PID, StringOf(process.ImageName), StringOf(process.Path.Text),
                                       process.WorkingSetBytes / 1024);
        }
        detection.SnapshotDone();
        return taken;
    };
    snapshot();
    // In the first snapshot, the first PID of each image is new and queries endpoints. The second
    // PID of that image is already known and says "Query done".
    EXPECT_EQ(host.statuses,
              (std::vector<std::string>{"TCP info query ...", "TCP info query done", "Query done",
                                        "TCP info query ...", "TCP info query done", "Query done"}));
    host = RecordingDetectionHost{};
    clock.now += 1.0 / 24;
    const DateTime taken = snapshot();
    // In the second snapshot all four processes are known, and the repeated "Query done" is told
    // only once.
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"Query done"}));
    EXPECT_EQ(host.outdated, 4) << "every process still makes the details reload";
    ASSERT_EQ(cache.DetectedCount(), 2);
    // Known records take the time the snapshot started, not the later clock of their own pass.
    for (int slot = 0; slot < 2; ++slot) EXPECT_EQ(cache.Record(slot).LastDetected, taken);
    EXPECT_EQ(cache.Record(0).MemMinKB, 1024);
    EXPECT_EQ(cache.Record(1).MemMaxKB, 4096);

    host = RecordingDetectionHost{};
    // After SnapshotDone, passes are outside a snapshot and take the current clock.
    detection.RunDetectionPass(10, "tool", "/usr/bin/tool", 10);
    detection.RunDetectionPass(10, "tool", "/usr/bin/tool", 10);
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"Query done", "Query done"}))
        << "outside a snapshot every pass tells its status";
    EXPECT_EQ(cache.Record(0).LastDetected, clock.now);
}

// A path whose file name is not the image name (another file, an error text) does nothing at all.
TEST_F(DetectionFixture, APathThatDoesNotNameTheImageIsIgnored) {
    // Each path fails because its last part is not "tool". The cases are another file, an error
    // message, an empty path, and a trailing slash that leaves an empty last part.
    for (const char* path : {"/usr/bin/other", "Permission denied", "", "/usr/bin/tool/"}) {
        detection.RunDetectionPass(10, "tool", path, 10);
    }
    EXPECT_EQ(cache.DetectedCount(), 0);
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_EQ(host.outdated, 0);
    EXPECT_TRUE(log.Lines().empty());
}

// Whatever an executable is named, what runs is recorded once, under its own name and path, with
// its own file's size, and logged once, on one line.
TEST_F(DetectionFixture, HostileNamesGiveOneRecordAndOneLogLine) {
    // Names with a deleted marker, leading or trailing blanks, and line breaks must still match
    // themselves on later passes.
    const std::string names[] = {"x (deleted)", " lead", "trail ", "  both  ", "new\nline", "cr\rname"};
    for (const std::string& name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        // The cache is cleared for each name, so every name is a first detection.
        cache.ClearDetectedCache();
        const std::size_t logBefore = log.Lines().size();
        const std::string path = "/tmp/dir/" + name;
        platform.FileSizes[path] = 777;
        // The first pass adds the record. The other two must find it even though the stored text
        // may differ from the name passed in.
        for (int pass = 0; pass < 3; ++pass) detection.RunDetectionPass(10, name, path, 100);
        ASSERT_EQ(cache.DetectedCount(), 1);
        // The record holds them as its file can: a line break as a blank.
        EXPECT_EQ(cache.Record(0).Name, StoredRecordText(name));
        // Processes are stored as StoredRecordText of the name and path, which turns a line break
        // into a blank.
        EXPECT_EQ(cache.Record(0).Path, StoredRecordText(path));
        EXPECT_EQ(cache.Record(0).DetectedSize, 777);
        ASSERT_EQ(log.Lines().size(), logBefore + 1);
        // The log line uses LineText of the name, so a break in the name cannot split the line in
        // two.
        EXPECT_TRUE(log.Lines().back().ends_with(" | NEW PROCESS FOUND: " + LineText(name)))
            << log.Lines().back();
    }
}

// Three new processes without a clear leave the signal at 3.
TEST_F(DetectionFixture, TheSignalHoldsTheLastCountOfASnapshot) {
    for (const char* name : {"a", "b", "c"})
        detection.RunDetectionPass(1, name, std::string("/bin/") + name, 1);
    EXPECT_EQ(detection.NewProcessSignal(), 3);
    detection.ClearNewProcessSignal();
    EXPECT_EQ(detection.NewProcessSignal(), 0);
}

// The 2001st executable clears the cache; the rest of the same snapshot is added from slot 0 on.
TEST_F(DetectionFixture, TheFullCacheClearsItselfAndRefills) {
    // Filling all DetectedCacheSlots, 2000 as the next check shows, does not yet clear the cache.
    for (int i = 0; i < DetectedCacheSlots; ++i)
        detection.RunDetectionPass(1, "p" + std::to_string(i), "/bin/p" + std::to_string(i), 1);
    ASSERT_EQ(cache.DetectedCount(), 2000);
    const std::size_t linesBefore = log.Lines().size();
    host = RecordingDetectionHost{};

    // The 2001st new executable clears the cache instead of being added. The status shows the
    // endpoint query and then the clear, and the cache is left with no record.
    detection.RunDetectionPass(1, "late", "/bin/late", 1);
    EXPECT_EQ(cache.DetectedCount(), 0);
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"TCP info query ...", "Cache auto cleared"}));
    // The tail holds only the lines written by this one pass.
    const std::vector<std::string> tail(log.Lines().begin() + static_cast<long>(linesBefore),
                                        log.Lines().end());
    // The cleared records are kept in a dated file of the cache's own form, and the log says where.
    const std::string archive = "tmp/Detected-" + FormatDateTime("yyyymmdd-hhnnss", clock.now) + ".dat";
    std::vector<std::string> expected =
        DetectedEventLog::NoticeLines(" PROCESS DETECTION DATA HAS BEEN AUTO CLEARED");
    expected.push_back(Stamp() + " | CLEARED RECORDS ARCHIVED: " + archive);
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(host.grew, std::vector<bool>{true});
    // The archive is copied under the cache's own file name so that a fresh DetectedCache can load
    // it; nullopt means the load gave no error.
    fs::copy_file(folder / archive, folder / "tmp/Detected.dat");
    DetectedCache archived;
    ASSERT_EQ(archived.LoadDetectedCache(folder), std::nullopt);
    ASSERT_EQ(archived.DetectedCount(), 2000);
    EXPECT_EQ(archived.Record(1999).Name, "p1999");

    // The next new executable goes into slot 0, and the signal restarts at 1.
    detection.RunDetectionPass(1, "next", "/bin/next", 1);
    ASSERT_EQ(cache.DetectedCount(), 1);
    EXPECT_EQ(cache.Record(0).Name, "next");
    EXPECT_EQ(detection.NewProcessSignal(), 1);
    // The executable that found the cache full was never stored, so it counts as new and takes
    // slot 1.
    detection.RunDetectionPass(1, "late", "/bin/late", 1);
    EXPECT_EQ(cache.Record(1).Name, "late") << "the process that found the cache full comes in later";
}

// A second clear within the same second keeps the first archive; an archive that cannot be written
// is told in the log, and the clear still makes room.
TEST_F(DetectionFixture, EveryClearKeepsItsOwnArchive) {
    // Each fill adds 2001 executables, and the last one clears the full cache.
    const auto fill = [this] {
        for (int i = 0; i <= DetectedCacheSlots; ++i)
            detection.RunDetectionPass(1, "p" + std::to_string(i), "/bin/p" + std::to_string(i), 1);
    };
    fill();
    // Both clears happen at the same clock time, so the second archive gets a -2 suffix instead of
    // replacing the first.
    fill();
    const std::string stamp = FormatDateTime("yyyymmdd-hhnnss", clock.now);
    EXPECT_TRUE(fs::exists(folder / ("tmp/Detected-" + stamp + ".dat")));
    EXPECT_TRUE(fs::exists(folder / ("tmp/Detected-" + stamp + "-2.dat")));
    EXPECT_EQ(log.Lines().back(), Stamp() + " | CLEARED RECORDS ARCHIVED: tmp/Detected-" + stamp + "-2.dat");

    // Without the tmp folder the archive cannot be written, yet the cache is still emptied and the
    // log names the failure.
    fs::remove_all(folder / "tmp");
    fill();
    EXPECT_EQ(cache.DetectedCount(), 0);
    EXPECT_NE(log.Lines().back().find(" | CLEARED RECORDS COULD NOT BE ARCHIVED: "), std::string::npos);
}

// A name or a path longer than a record holds is one record, found again at every snapshot and
// after a restart, with one log line.
TEST_F(DetectionFixture, AnExecutableWithALongPathIsOneRecord) {
    const std::string name = std::string(254, 'n');
    const std::string path = "/home/user/" + std::string(40, 'f') + "/" + name;
    // The three passes stand for three snapshots. Only the first adds a record or writes a log
    // line.
    for (int snapshot = 0; snapshot < 3; ++snapshot) detection.RunDetectionPass(5, name, path, 1);
    EXPECT_EQ(cache.DetectedCount(), 1);
    EXPECT_EQ(detection.NewProcessSignal(), 1);
    const auto added = std::count_if(log.Lines().begin(), log.Lines().end(), [](const std::string& line) {
        return line.find("NEW PROCESS FOUND") != std::string::npos;
    });
    EXPECT_EQ(added, 1);

    // A new ProcessDetection over the same folder and platform loads the saved file, and its pass
    // must update the record, not add one.
    ASSERT_TRUE(detection.SaveDetectedCache());
    DetectedCache nextCache;
    DetectedEventLog nextLog;
    RecordingDetectionHost nextHost;
    ProcessDetection next(nextCache, nextLog, platform, clock, folder, nextHost);
    EXPECT_EQ(next.LoadDetectedCache(), std::nullopt);
    next.RunDetectionPass(5, name, path, 1);
    EXPECT_EQ(nextCache.DetectedCount(), 1);
}

// A label drops surrounding blanks and keeps at most 25 characters, adding "..." when it cuts. The
// cut counts UTF-8 characters: 24 'd's followed by two two-byte letters keep one whole letter. The
// hint shows the given number in brackets and the trimmed path. The net activity text cuts at 15
// characters: "a-very-long-pro" plus dots.
TEST(RecentlyDetectedTexts, NamesAreCutAt25Characters) {
    const struct {
        std::string name;
        std::string label;
    } cases[] = {
        {"short.exe", "short.exe"},
        {std::string(25, 'a'), std::string(25, 'a')},
        {std::string(26, 'b'), std::string(25, 'b') + "..."},
        {std::string(30, 'c'), std::string(25, 'c') + "..."},
        {"  padded  ", "padded"},
        {std::string(24, 'd') + "\xC3\xA9\xC3\xA9", std::string(24, 'd') + "\xC3\xA9..."},
    };
    for (const auto& c : cases) {
        TDetectedProcData record;
        record.Name = c.name;
        record.Path = " /bin/x ";
        const auto texts = RecentlyDetectedTextsOf(7, record);
        EXPECT_EQ(texts.Label, c.label) << c.name;
        EXPECT_EQ(texts.Hint, "Recently detected process: [7] /bin/x");
    }
    EXPECT_EQ(NetActivityText("browser"), "NET activity browser");
    EXPECT_EQ(NetActivityText("a-very-long-process-name"), "NET activity a-very-long-pro...");
}

TEST_F(DetectionFixture, ShowingWithNoRecordOnlyPlaysTheSound) {
    // With an empty cache, slot 0 has no record, so the label stays empty and only the sound
    // plays.
    detection.ShowRecentlyDetected(0);
    EXPECT_EQ(host.label, "");
    EXPECT_EQ(host.sounds, std::vector<std::string>{"processfind.wav"});
}

// A process seen before the end of a run is in the file; the next run loads it and updates it.
TEST_F(DetectionFixture, TheCacheSurvivesARunAndTheNextRunUpdatesIt) {
    detection.RunDetectionPass(10, "tool", "/usr/bin/tool", 2048);
    ASSERT_TRUE(detection.SaveDetectedCache());

    DetectedCache nextCache;
    DetectedEventLog nextLog;
    RecordingDetectionHost nextHost;
    ProcessDetection next(nextCache, nextLog, platform, clock, folder, nextHost);
    // Loading leaves a .bak copy beside the file and shows the loaded record in the host's label.
    EXPECT_EQ(next.LoadDetectedCache(), std::nullopt);
    EXPECT_TRUE(fs::exists(folder / "tmp/Detected.dat.bak"));
    EXPECT_EQ(nextHost.label, "tool");
    ASSERT_EQ(nextCache.DetectedCount(), 1);
    // One whole day passes. The known record takes the new time, and the signal stays at 0.
    clock.now += 1;
    next.RunDetectionPass(10, "tool", "/usr/bin/tool", 4000);
    EXPECT_EQ(nextCache.DetectedCount(), 1);
    EXPECT_EQ(nextCache.Record(0).LastDetected, clock.now);
    EXPECT_EQ(next.NewProcessSignal(), 0);
}

// After a snapshot that changed the cache or the log both are written, at most once a minute.
TEST_F(DetectionFixture, ChangesAreSavedAtMostOnceAMinute) {
    const auto file = folder / "tmp/Detected.dat";
    const auto logFile = folder / "tmp/DetectedLog.txt";
    // Nothing has changed yet, so SaveIfDue writes no file.
    detection.SaveIfDue();
    EXPECT_FALSE(fs::exists(file)) << "nothing changed, nothing written";

    detection.RunDetectionPass(10, "tool", "/usr/bin/tool", 1);
    detection.SaveIfDue();
    // Records have a fixed size, so one record gives a file of exactly DetectedRecordBytes.
    EXPECT_EQ(fs::file_size(file), DetectedRecordBytes);
    EXPECT_TRUE(fs::exists(logFile));

    // Only 59 seconds after the last save is too soon. One more second reaches the minute, and
    // both records are written.
    clock.now += 59.0 / 86400;
    detection.RunDetectionPass(11, "own", "/opt/own/own", 1);
    detection.SaveIfDue();
    EXPECT_EQ(fs::file_size(file), DetectedRecordBytes) << "a minute has not passed";

    clock.now += 1.0 / 86400;
    detection.SaveIfDue();
    EXPECT_EQ(fs::file_size(file), 2 * DetectedRecordBytes);
}

// A save that fails during the run is told once per failure streak: not again while it keeps
// failing, and again after one that worked.
TEST_F(DetectionFixture, AFailedSaveIsToldOncePerStreak) {
    // Each step adds 61 seconds, so every SnapshotDone is past the one-minute gap.
    const auto minute = [this] { clock.now += 61.0 / 86400; };
    fs::remove_all(folder / "tmp");
    detection.RunDetectionPass(10, "tool", "/usr/bin/tool", 1);
    // SnapshotDone returns the message to show for the first failure of a streak, and nullopt
    // otherwise.
    const auto told = detection.SnapshotDone();
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->starts_with("Could not save the process detection data: " + (folder / "tmp").string()))
        << *told;
    for (int again = 0; again < 3; ++again) {
        minute();
        detection.RunDetectionPass(11, "own", "/opt/own/own", 1);
        EXPECT_EQ(detection.SnapshotDone(), std::nullopt) << "the same streak";
    }

    // With tmp back, the next due save succeeds even with no new pass, because the earlier changes
    // are still unsaved.
    fs::create_directory(folder / "tmp");
    minute();
    EXPECT_EQ(detection.SnapshotDone(), std::nullopt);
    EXPECT_EQ(fs::file_size(folder / "tmp/Detected.dat"), 2 * DetectedRecordBytes) << "nothing was lost";

    fs::remove_all(folder / "tmp");
    minute();
    detection.RunDetectionPass(12, "third", "/bin/third", 1);
    // After a save that worked, the next failure starts a new streak and is told again.
    EXPECT_TRUE(detection.SnapshotDone()) << "a new streak is told again";
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// The file name is the part after the last separator of this system's paths, blanks and all.
TEST(NamesItsImage, TheLastPartOfThePathIgnoringTheCaseOfAsciiLetters) {
    // The backslash cases depend on this system's path separator.
    const bool windows = std::filesystem::path::preferred_separator != '/';
    const struct {
        const char* Name;
        const char* Path;
        bool Names;
    } cases[] = {
        {"app", "/usr/bin/app", true},
        {"APP", "/usr/bin/app", true},
        {"app", "/usr/bin/app2", false},
        {"app2", "/usr/bin/app", false},
        {" lead", "/tmp/ lead", true},
        {"lead", "/tmp/ lead", false},
        {"app", "app", true},
        {"app", "No such file or directory", false},
        {"bin", "/usr/bin/", false},
        {"b", "/tmp/a\\b", windows},
        {"a\\b", "/tmp/a\\b", !windows},
    };
    // The whole last part must match, ignoring the case of ASCII letters and keeping blanks. A
    // trailing separator leaves an empty last part, which names nothing.
    for (const auto& c : cases) EXPECT_EQ(NamesItsImage(c.Name, c.Path), c.Names) << c.Name << " " << c.Path;
}

}  // namespace
}  // namespace korvane
