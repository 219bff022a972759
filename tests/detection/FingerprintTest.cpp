/*
 * Checks the parts that fingerprint executables: incremental SHA-256, reading a file in blocks
 * under a stop flag, the time a changed file becomes due, the background worker, and the store
 * that writes one record per line and skips damaged lines on load. The last fixture joins these
 * through ExecutableFingerprints over the detection fixture. Refresh asks the worker for records
 * seen since the last refresh, WaitUntilIdle lets the worker finish, and TakeReady takes the
 * digests. A changed digest at an archived path is logged and told to the host once. Saving the
 * store is told once per run of failures.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <thread>

#include "common/Sha256.h"
#include "detection/DetectionFixture.h"
#include "detection/ExecutableFingerprints.h"
#include "detection/FingerprintStore.h"
#include "detection/FingerprintWorker.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// AbcDigest is what Sha256 gives for the text abc, and EmptyDigest what it gives for no input, as
// the first test checks.
const std::string AbcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string EmptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Replaces the file with a new one, as a package upgrade does: another inode at the same path.
void ReplaceFile(const fs::path& path, const std::string& bytes) {
    // The new content is written beside the target and then renamed over it, so the path switches
    // to the new file in one step.
    const fs::path next = path.string() + ".new";
    WriteFile(next, bytes);
    fs::rename(next, path);
}

// Polls every millisecond until Outstanding reaches zero, that is, until every request has a
// result waiting to be taken.
void WaitUntilIdle(const FingerprintWorker& worker) {
    while (worker.Outstanding() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    Sha256 digest;
    EXPECT_EQ(digest.FinishHex(), EmptyDigest);
    digest.Update("a");
    // An empty piece adds nothing to the digest.
    digest.Update("");
    digest.Update("bc");
    EXPECT_EQ(digest.FinishHex(), AbcDigest);
    digest.Update("abc");  // starts again after a finish
    EXPECT_EQ(digest.FinishHex(), AbcDigest);
    EXPECT_TRUE(IsSha256Hex(AbcDigest));
    // IsSha256Hex requires exactly 64 lowercase hex digits: 63 digits fail, and so does an
    // uppercase BA.
    EXPECT_FALSE(IsSha256Hex(AbcDigest.substr(1)));
    EXPECT_FALSE(IsSha256Hex("BA" + AbcDigest.substr(2)));
}

TEST(FingerprintFile, ReadsInBlocksSmallerAndLargerThanTheFile) {
    test::TempFolder folder;
    WriteFile(folder / "abc", "abc");
    // 3 MiB plus 17 bytes is a whole number of 4096-byte and 1 MiB blocks plus a short last block.
    // The 64 MiB block is larger than the whole file, and 1-byte blocks read it byte by byte.
    const std::string big(3 * 1024 * 1024 + 17, 'x');
    WriteFile(folder / "big", big);
    Sha256 whole;
    whole.Update(big);
    const std::string bigDigest = whole.FinishHex();
    // With this flag false the reads go through; the same call with a flag set to true (stopped,
    // below) gives no result.
    const std::atomic<bool> running{false};
    for (const std::size_t block :
         {std::size_t{1}, std::size_t{4096}, std::size_t{1} << 20, std::size_t{64} << 20}) {
        const FingerprintPace pace{block, 0};
        const auto abc = FingerprintFile((folder / "abc").string(), pace, running);
        ASSERT_TRUE(abc) << abc.Error();
        EXPECT_EQ(abc.Value().Sha256, AbcDigest);
        // For abc the stamp's SizeBytes is 3.
        EXPECT_EQ(abc.Value().Stamp.SizeBytes, 3u);
        const auto large = FingerprintFile((folder / "big").string(), pace, running);
        ASSERT_TRUE(large) << large.Error();
        EXPECT_EQ(large.Value().Sha256, bigDigest);
    }
    EXPECT_FALSE(FingerprintFile((folder / "missing").string(), {}, running));
    EXPECT_FALSE(FingerprintFile(folder.string(), {}, running));  // a folder has no content to fingerprint
    const std::atomic<bool> stopped{true};
    EXPECT_FALSE(FingerprintFile((folder / "big").string(), {}, stopped));
}

constexpr std::int64_t Second = 1'000'000'000;
constexpr std::int64_t Minute = 60 * Second;

TEST(FingerprintSettling, AFileIsReadOnceStillOrAfterTheLongestWait) {
    // The first field is how long a file must stand still, the second the longest wait after it
    // was asked for. The cases show due = change time + one minute, but never later than asked +
    // 15 minutes.
    const FingerprintSettling settling{Minute, 15 * Minute};
    const std::int64_t asked = 1'700'000'000 * Second;
    const std::int64_t latest = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* what;
        std::int64_t changed;
        std::int64_t due;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"changed a day before it was asked for: due long ago", asked - 1440 * Minute,
              asked - 1439 * Minute},
             {"changed as it was asked for: due when it stood still a minute", asked, asked + Minute},
             {"changed again ten minutes later: waits on", asked + 10 * Minute, asked + 11 * Minute},
             {"still changing at the longest wait: read then", asked + 14 * Minute + 30 * Second,
              asked + 15 * Minute},
             {"a change time far ahead of the clock: the longest wait", asked + 1440 * Minute,
              asked + 15 * Minute},
             {"a change time at the end of the clock's range", latest, asked + 15 * Minute},
         }) {
        // Trace of the fourth case: asked + 14m30s + 1m is asked + 15m30s, past the cap, so the
        // result is asked + 15m.
        EXPECT_EQ(FingerprintDueNs(c.changed, asked, settling), c.due) << c.what;
    }
    // With both waits zero, the file is due the moment it is asked for.
    EXPECT_EQ(FingerprintDueNs(asked, asked, {0, 0}), asked);
    // When asked at the end of the range, the cap cannot come first, so the due time is the change
    // time plus the still minute.
    EXPECT_EQ(FingerprintDueNs(asked, latest, settling), asked + Minute);
}

TEST(FingerprintSettling, ACopyThatKeepsAnOldModificationTimeCountsAsChangedNow) {
    test::TempFolder folder;
    const fs::path file = folder / "copied";
    WriteFile(file, "abc");
    // Only the modification time moves 48 hours back; the assertion shows ChangedNs still lies
    // more than 47 hours after it.
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(48));
    const Result<FileSighting> sighting = ReadFileSighting(file);
    ASSERT_TRUE(sighting) << sighting.Error();
    EXPECT_GT(sighting.Value().ChangedNs, sighting.Value().Stamp.ModifiedNs + 47 * 60 * Minute);
}

TEST(FingerprintWorker, AFreshFileIsReadOnceSettledOrAtTheLongestWait) {
    test::TempFolder folder;
    WriteFile(folder / "fresh", "abc");
    for (const FingerprintSettling settling :
         {FingerprintSettling{Second / 5, 60 * Minute}, FingerprintSettling{60 * Minute, 0}}) {
        FingerprintWorker worker{FingerprintPace{1 << 16, 0}, settling};
        // Request returns true when the request is taken; the optional second field is left empty.
        ASSERT_TRUE(worker.Request({(folder / "fresh").string(), std::nullopt}));
        WaitUntilIdle(worker);
        const std::vector<FileFingerprint> taken = worker.TakeResults();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].Sha256, AbcDigest);
    }
}

// Builds a record with fixed stamp numbers and the abc digest. With changed set, it also carries a
// change from the empty digest to abc and from version 1.2-2 to 1.2-3.
FingerprintRecord SampleRecord(std::string path, bool changed) {
    FingerprintRecord record{
        std::move(path), {12345, 1'700'000'000'123'456'789, 777, 2049}, AbcDigest, "1.2-3", {}};
    if (changed)
        record.LastChange =
            ExecutableChange{record.Path, EmptyDigest, AbcDigest,
                             "1.2-2",     "1.2-3",     EncodeDateTime({2024, 3, 15, 14, 30, 5, 0})};
    return record;
}

TEST(FingerprintStore, LoadSkipsDamagedRecordsAndKeepsTheRest) {
    test::TempFolder folder{"tmp"};
    const FingerprintRecord plain = SampleRecord("/usr/bin/plain", false);
    const FingerprintRecord changed = SampleRecord("/usr/bin/changed", true);
    const std::string good = FormatFingerprintRecord(plain);
    std::string changedLine = FormatFingerprintRecord(changed);
    // Format and parse are checked as inverses before any damage is added.
    ASSERT_EQ(ParseFingerprintRecord(good), plain);
    ASSERT_EQ(ParseFingerprintRecord(changedLine), changed);

    const std::string other = FormatFingerprintRecord(SampleRecord("/usr/bin/other", false));
    std::string wrongDigest = other;
    // Puts g, which is not a hex digit, in place of the digest's first character.
    wrongDigest.replace(wrongDigest.find(AbcDigest), 1, "g");
    // The binary entry is built with an explicit length of 10, which keeps its NUL byte and the
    // text after it.
    const std::vector<std::string> damaged = {
        good.substr(0, good.size() - 1),                                   // cut short
        good.substr(0, good.size() / 2) + other,                           // run into another record
        wrongDigest,                                                       // a digest that is no digest
        std::string("F1\t\t1\t2\t3\t4\t") + AbcDigest + "\t\t\t\t\t\t\t",  // no path
        std::string("\x01\xff\x00garbage", 10),
        "",
    };
    // The file holds the good record, six damaged lines, and the changed record with a CRLF
    // ending; only the two whole records may load.
    std::string file = good + "\n";
    for (const std::string& line : damaged) file += line + "\n";
    file += changedLine + "\r\n";  // a line end of another system is still a line end
    WriteFile(FingerprintStore::FilePath(folder), file);

    FingerprintStore store;
    // Load gives nullopt when the file was read, even with lines skipped; otherwise it returns an
    // error text, as the next test shows.
    EXPECT_EQ(store.Load(folder), std::nullopt);
    EXPECT_EQ(store.Count(), 2u);
    ASSERT_NE(store.Find("/usr/bin/plain"), nullptr);
    EXPECT_EQ(*store.Find("/usr/bin/plain"), plain);
    EXPECT_EQ(*store.Find("/usr/bin/changed"), changed);
    // other appears only in damaged lines, so it never loads.
    EXPECT_EQ(store.Find("/usr/bin/other"), nullptr);
    ASSERT_EQ(store.Changes().size(), 1u);

    // A save keeps the records of the paths asked for, and a reload gives them back the same.
    ASSERT_TRUE(store.Save(folder, {"/usr/bin/changed", "/usr/bin/gone", "/usr/bin/changed"}));
    // plain is not asked for, gone has no record, and changed is listed twice, so exactly one
    // record is written.
    FingerprintStore reloaded;
    reloaded.Load(folder);
    EXPECT_EQ(reloaded.Count(), 1u);
    EXPECT_EQ(*reloaded.Find("/usr/bin/changed"), changed);
}

TEST(FingerprintStore, AnUnreadableFileIsNeverWrittenOver) {
    test::TempFolder folder{"tmp"};
    fs::create_directory(FingerprintStore::FilePath(folder));  // a folder where the file belongs
    FingerprintStore store;
    // Load reports the folder as an error.
    EXPECT_TRUE(store.Load(folder).has_value());
    store.Take("/usr/bin/a", {}, AbcDigest, "", 0);
    // Take adds a record, yet Save refuses after the failed load and leaves the folder in place.
    EXPECT_FALSE(store.Save(folder, {"/usr/bin/a"}));
    EXPECT_TRUE(fs::is_directory(FingerprintStore::FilePath(folder)));
}

TEST(FingerprintStore, OutsideTextCannotSplitARecord) {
    const FingerprintRecord record = SampleRecord("/tmp/odd\tname\nwith breaks", false);
    const std::string line = FormatFingerprintRecord(record);
    // The tab and newline in the path become spaces, which keeps the record whole on one line.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto parsed = ParseFingerprintRecord(line);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Path, "/tmp/odd name with breaks");
}

// The detection's fingerprints over real files, with a worker that reads at full speed and does
// not wait for the files it was just given to settle.
struct ExecutableFingerprintsFixture : DetectionFixture {
    FingerprintStore store;
    // Settling {0, 0} makes each file due as soon as it is asked for, so Settle never waits for
    // files to stand still.
    FingerprintWorker worker{FingerprintPace{1 << 16, 0}, FingerprintSettling{0, 0}};
    ExecutableFingerprints fingerprints{cache, store, worker, platform, clock, log, host, folder};
    fs::path tool = folder / "tool";

    // Adds an archived record seen now with file version 1.0-1, which the store takes as the
    // package version, and returns its slot.
    int Archive(const fs::path& path) {
        TDetectedProcData record;
        record.Name = path.filename().string();
        record.Path = path.string();
        record.FirstDetected = record.LastDetected = clock.now;
        record.VersionInfo.Archived = true;
        record.VersionInfo.FileVersion = "1.0-1";
        return *cache.AddDetected(record);
    }
    // One round: Refresh asks for due records, the worker is waited out, and TakeReady compares
    // and stores the digests.
    void Settle() {
        fingerprints.Refresh();
        WaitUntilIdle(worker);
        fingerprints.TakeReady();
    }
    std::vector<std::string> ChangedLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : log.Lines())
            if (line.find("EXECUTABLE CHANGED") != std::string::npos) lines.push_back(line);
        return lines;
    }
};

TEST_F(ExecutableFingerprintsFixture, ABinaryReplacedAtItsPathIsToldOnce) {
    WriteFile(tool, "abc");
    const int slot = Archive(tool);
    Settle();
    ASSERT_NE(store.Find(tool.string()), nullptr);
    EXPECT_EQ(store.Find(tool.string())->Sha256, AbcDigest);
    EXPECT_EQ(store.Find(tool.string())->PackageVersion, "1.0-1");
    EXPECT_TRUE(ChangedLines().empty());

    VersionTexts upgraded;
    upgraded.FileVersion = "1.1-1";
    platform.Versions[tool.string()] = upgraded;
    // Same path with empty content, and the platform now gives a newer version text for it.
    ReplaceFile(tool, "");
    // clock.now counts days, so 1/86400 moves it one second; UpdateDetected then counts the record
    // as seen again.
    clock.now += 1.0 / 86400;
    cache.UpdateDetected(slot, clock.now, 100);
    Settle();
    const std::vector<std::string> changed = ChangedLines();
    ASSERT_EQ(changed.size(), 1u);
    // The log line names the path, the old and new digest, and the old and new package version;
    // the new version comes from the platform's version texts.
    EXPECT_NE(changed[0].find(tool.string() + " | SHA-256 " + AbcDigest + " -> " + EmptyDigest +
                              " | package version 1.0-1 -> 1.1-1"),
              std::string::npos)
        << changed[0];
    // The change is kept both as unreported and in the change history.
    ASSERT_EQ(store.UnreportedChanges().size(), 1u);
    EXPECT_EQ(store.Changes().size(), 1u);
    EXPECT_EQ(host.changed, std::vector<std::string>{tool.string()}) << "the window told with the log";

    // Seen again and again with that content, and touched without a new content: no second event.
    for (int again = 0; again < 2; ++again) {
        clock.now += 1.0 / 86400;
        cache.UpdateDetected(slot, clock.now, 100);
        Settle();
    }
    // A new file with the same empty content leaves the digest unchanged, so no event follows.
    ReplaceFile(tool, "");
    clock.now += 1.0 / 86400;
    cache.UpdateDetected(slot, clock.now, 100);
    Settle();
    EXPECT_EQ(ChangedLines().size(), 1u);
    EXPECT_EQ(host.changed.size(), 1u);

    // The store reaches its file and a restart knows the change and the new content.
    ASSERT_TRUE(fingerprints.Save());
    FingerprintStore restarted;
    restarted.Load(folder);
    ASSERT_NE(restarted.Find(tool.string()), nullptr);
    EXPECT_EQ(restarted.Find(tool.string())->Sha256, EmptyDigest);
    ASSERT_EQ(restarted.Changes().size(), 1u);
    EXPECT_EQ(restarted.Changes()[0].OldSha256, AbcDigest);
}

TEST_F(ExecutableFingerprintsFixture, OnlyRecordsSeenSinceTheLastRefreshAreAskedAgain) {
    WriteFile(tool, "abc");
    Archive(tool);
    Settle();
    // Changed on disk while it does not run: nothing is read until it is seen again.
    ReplaceFile(tool, "");
    clock.now += 1.0 / 86400;
    Settle();
    EXPECT_EQ(store.Find(tool.string())->Sha256, AbcDigest);
    EXPECT_TRUE(ChangedLines().empty());
}

// The minute's save of the fingerprints that cannot write its file (a folder stands in its place)
// is told once while it keeps failing, and again when it fails after one has worked.
TEST_F(ExecutableFingerprintsFixture, AFailingSaveIsToldOncePerRunOfFailures) {
    const fs::path file = FingerprintStore::FilePath(folder);
    int made = 0;
    // A new executable fingerprinted a minute after the last, so the store changed and is due.
    const auto refreshWithANewExecutable = [&] {
        // 61 seconds expressed in days, just past the minute a save waits for.
        clock.now += 61.0 / 86400.0;
        const fs::path path = folder / ("tool" + std::to_string(++made));
        WriteFile(path, "content " + std::to_string(made));
        Archive(path);
        // The first Refresh requests the new file. The message may come from this call or from the
        // second one after the worker is done.
        std::optional<std::string> told = fingerprints.Refresh();
        WaitUntilIdle(worker);
        clock.now += 61.0 / 86400.0;
        // The second Refresh runs only when the first said nothing, so neither call's message is
        // lost.
        if (!told) told = fingerprints.Refresh();
        return told;
    };

    // A folder takes the file's place, so every save fails.
    fs::create_directory(file);
    const std::optional<std::string> first = refreshWithANewExecutable();
    ASSERT_TRUE(first);
    EXPECT_THAT(*first, ::testing::StartsWith("Could not save the executables' fingerprints: "));
    EXPECT_THAT(*first, ::testing::HasSubstr(file.string()));
    EXPECT_EQ(refreshWithANewExecutable(), std::nullopt) << "told once while it keeps failing";

    fs::remove(file);
    // With the folder gone, the next save writes the file, and no message comes.
    EXPECT_EQ(refreshWithANewExecutable(), std::nullopt);
    EXPECT_TRUE(fs::is_regular_file(file)) << "the next save works";

    fs::remove(file);
    fs::create_directory(file);
    EXPECT_TRUE(refreshWithANewExecutable()) << "a new failure is told again";
}

}  // namespace
}  // namespace korvane
