/*
 * Tests the list of scanned executables: the fixed byte layout of one record, and registration and
 * marking matched in any letter case. They also cover saving only marked entries, a cap of
 * AVCheckSlotCount slots, loading that drops each damaged record alone, and marks bound to a
 * content fingerprint. Most tests write or read AVCheck.dat through the fixture, then load it into
 * a fresh AVCheckList to act as a restart. Fingerprints live in a second file named by
 * FingerprintsPath beside AVCheck.dat, and a list without that file keeps every mark.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <limits>

#include "antivirus/AVCheckList.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// One fixed time, used as the mark time throughout, so every check time and log name is known in
// advance; LookUpAVCheck shows it only to the minute.
const DateTime MarchAtHalfPastTwo = EncodeDateTime({2024, 3, 15, 14, 30, 5, 0});

// Encodes one record into a buffer of exactly AVCheckRecordBytes bytes, the unit the list file is
// made of.
std::array<std::uint8_t, AVCheckRecordBytes> Encoded(const TAVCheckRecord& record) {
    std::array<std::uint8_t, AVCheckRecordBytes> bytes;
    EncodeAVCheckRecord(record, bytes);
    return bytes;
}

struct CheckListFixture : ::testing::Test {
    // The list is given this folder and keeps its file in the "tmp" subfolder, which is why the
    // subfolder is created here.
    test::TempFolder folder{"tmp"};
    fs::path File() const { return folder / "tmp" / "AVCheck.dat"; }
    // Writes the records back to back and then `tail` as raw bytes, so a test can build a file of
    // any length, including one whose last part is shorter than a record.
    void WriteRecords(const std::vector<TAVCheckRecord>& records, std::string tail = {}) {
        std::string bytes;
        for (const auto& record : records) {
            const auto encoded = Encoded(record);
            bytes.append(encoded.begin(), encoded.end());
        }
        std::ofstream(File(), std::ios::binary) << bytes << tail;
    }
};

TEST(AVCheckRecord, FieldsAtTheirOffsets) {
    const TAVCheckRecord record{"/usr/bin/top", true, MarchAtHalfPastTwo, "20240315143005_CLAMAVlog.txt"};
    const auto bytes = Encoded(record);
    // Traced layout: byte 0 holds the path length (12) and the path starts at byte 1; the checked
    // flag sits at 256; the time is an 8-byte double at 264; the log name length (28) is at 272
    // and its text starts at 273.
    EXPECT_EQ(bytes[0], 12);
    EXPECT_EQ(std::memcmp(&bytes[1], "/usr/bin/top", 12), 0);
    EXPECT_EQ(bytes[256], 1);
    std::uint64_t time = 0;
    // Rebuilds the double from its least significant byte first, so the check holds whatever the
    // host byte order.
    for (int i = 0; i < 8; ++i) time |= std::uint64_t{bytes[264 + i]} << (8 * i);
    EXPECT_EQ(std::bit_cast<double>(time), MarchAtHalfPastTwo);
    EXPECT_EQ(bytes[272], 28);
    EXPECT_EQ(std::memcmp(&bytes[273], "20240315143005_CLAMAVlog.txt", 28), 0);

    // The fill bytes mean nothing to a reader; a log name longer than its field is cut to 50.
    auto damaged = bytes;
    // Overwrites the gap between the flag and the time, and the bytes after the log name field,
    // which ends at 273 + 50 = 323.
    for (int i = 257; i < 264; ++i) damaged[i] = 0xAB;
    for (int i = 323; i < 328; ++i) damaged[i] = 0xCD;
    // A length of 200 is more than the field holds; the reader caps it at VirlogFileMaxBytes
    // instead of reading past the field.
    damaged[272] = 200;
    const TAVCheckRecord read = DecodeAVCheckRecord(damaged);
    EXPECT_EQ(read.ImagePath, "/usr/bin/top");
    EXPECT_TRUE(read.Checked);
    EXPECT_EQ(read.CheckedAt, MarchAtHalfPastTwo);
    EXPECT_EQ(read.VirlogFile.size(), VirlogFileMaxBytes);
}

TEST_F(CheckListFixture, MarksMatchAnyLetterCaseAndSurviveARestart) {
    AVCheckList list;
    list.RegisterAVCheck("/opt/Tools/X.bin");
    // Matching ignores letter case, so both spellings share one slot and Count stays 2.
    list.RegisterAVCheck("/OPT/tools/x.BIN");  // the same executable: one slot
    list.RegisterAVCheck("/usr/bin/never-marked");
    ASSERT_EQ(list.Count(), 2u);
    // A registered but unmarked entry reads with an empty check time.
    EXPECT_EQ(list.LookUpAVCheck("/opt/tools/x.bin").CheckTime, "");

    const std::string longName(60, 'v');
    // A 60-character log name is stored cut to its 50-byte field.
    list.MarkAVCheck("/opt/tools/X.BIN", longName, MarchAtHalfPastTwo);
    const AVCheckLookup marked = list.LookUpAVCheck("/OPT/TOOLS/x.bin");
    EXPECT_EQ(marked.CheckTime, "2024.03.15 14:30");
    EXPECT_EQ(marked.VirlogFile, std::string(50, 'v'));
    EXPECT_EQ(list.LookUpAVCheck("/usr/bin/never-marked").VirlogFile, "");

    ASSERT_TRUE(list.SaveAVCheck(folder));
    // Exactly one record: the entry that was never marked is not written.
    EXPECT_EQ(fs::file_size(File()), AVCheckRecordBytes);  // entries never marked are not written

    AVCheckList restarted;
    restarted.LoadAVCheck(folder);
    EXPECT_EQ(restarted.Count(), 1u);
    EXPECT_EQ(restarted.LookUpAVCheck("/opt/tools/x.bin").CheckTime, "2024.03.15 14:30");
    // Loaded entries take slots, so a new registration adds to them.
    restarted.RegisterAVCheck("/usr/bin/new");
    EXPECT_EQ(restarted.Count(), 2u);
}

TEST_F(CheckListFixture, FiveThousandSlotsAndNoMore) {
    AVCheckList list;
    // 5001 registrations against 5000 slots: the last one, "/p/5000", is refused.
    for (int i = 0; i < 5001; ++i) list.RegisterAVCheck("/p/" + std::to_string(i));
    EXPECT_EQ(list.Count(), AVCheckSlotCount);
    // Marking a path that was never registered adds no entry.
    list.MarkAVCheck("/p/5000", "log.txt", MarchAtHalfPastTwo);  // never listed: cannot be marked
    EXPECT_EQ(list.LookUpAVCheck("/p/5000").CheckTime, "");
    list.MarkAVCheck("/p/4999", "log.txt", MarchAtHalfPastTwo);
    EXPECT_EQ(list.LookUpAVCheck("/p/4999").VirlogFile, "log.txt");
}

TEST_F(CheckListFixture, AFileOf4999MarkedEntriesLoadsWhole) {
    std::vector<TAVCheckRecord> records;
    for (int i = 0; i < 4999; ++i)
        records.push_back({"/p/" + std::to_string(i), true, MarchAtHalfPastTwo, "l"});
    // The trailing text is shorter than a record and is ignored, while all 4999 whole records
    // load.
    WriteRecords(records, "a trailing part shorter than a record");
    AVCheckList list;
    list.LoadAVCheck(folder);
    EXPECT_EQ(list.Count(), 4999u);
    EXPECT_EQ(list.LookUpAVCheck("/p/4998").VirlogFile, "l");
    // One slot is still free, so this registration brings the count to 5000.
    list.RegisterAVCheck("/p/new");
    EXPECT_EQ(list.Count(), 5000u);
}

TEST_F(CheckListFixture, DamagedRecordsLoseOnlyThemselves) {
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // Of these seven records only "/a" and "/d" load; the empty path, the NaN time, the 1e300
    // time, the second spelling of "/a" and the unchecked record are each dropped.
    WriteRecords({{"/a", true, MarchAtHalfPastTwo, "a.txt"},
                  {"", true, MarchAtHalfPastTwo, "empty path"},
                  {"/b", true, notANumber, "no date"},
                  {"/c", true, 1e300, "far future"},
                  {"/A", true, MarchAtHalfPastTwo, "the same path again"},
                  {"/D", false, MarchAtHalfPastTwo, "not marked"},
                  {"/d", true, MarchAtHalfPastTwo, "d.txt"}});
    AVCheckList list;
    list.LoadAVCheck(folder);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.LookUpAVCheck("/a").VirlogFile, "a.txt");
    EXPECT_EQ(list.LookUpAVCheck("/d").VirlogFile, "d.txt");
    EXPECT_EQ(list.LookUpAVCheck("/b").CheckTime, "");
    // A later registration neither takes a damaged record's place nor hides the entries after it.
    list.RegisterAVCheck("/e");
    EXPECT_EQ(list.LookUpAVCheck("/d").VirlogFile, "d.txt");
}

TEST_F(CheckListFixture, MissingFileLeavesTheListEmptyAndAFailedSaveIsReported) {
    AVCheckList list;
    // With no AVCheck.dat, loading leaves an empty list and does not fail.
    list.LoadAVCheck(folder);
    EXPECT_EQ(list.Count(), 0u);
    list.RegisterAVCheck("/a");
    list.MarkAVCheck("/a", "a.txt", MarchAtHalfPastTwo);
    // Saving into a folder that does not exist is reported as false.
    EXPECT_FALSE(list.SaveAVCheck(folder / "missing"));
}

TEST_F(CheckListFixture, AMarkHoldsOnlyForTheContentItWasGivenFor) {
    const std::string checked(64, 'a');
    const std::string replaced(64, 'b');
    AVCheckList list;
    for (const char* path : {"/usr/bin/tool", "/usr/bin/early", "/usr/bin/Mixed"}) list.RegisterAVCheck(path);
    // A 64-character fingerprint binds this mark to that content; a mark made without one holds
    // for any content until a fingerprint is pinned.
    list.MarkAVCheck("/usr/bin/tool", "tool.txt", MarchAtHalfPastTwo, checked);
    list.MarkAVCheck("/usr/bin/early", "early.txt", MarchAtHalfPastTwo);  // no fingerprint known yet
    list.MarkAVCheck("/usr/bin/Mixed", "mixed.txt", MarchAtHalfPastTwo, checked);

    EXPECT_EQ(list.LookUpAVCheck("/usr/bin/tool", checked).VirlogFile, "tool.txt");
    EXPECT_EQ(list.LookUpAVCheck("/usr/bin/tool").VirlogFile, "tool.txt");  // content not known now
    // A fingerprint other than the marked one reads as unchecked.
    EXPECT_EQ(list.LookUpAVCheck("/usr/bin/tool", replaced).CheckTime, "");
    // With no pinned fingerprint, the mark holds whatever content is given.
    EXPECT_EQ(list.LookUpAVCheck("/usr/bin/early", replaced).VirlogFile, "early.txt");

    // The first fingerprint known after the mark is the one the mark holds for.
    list.PinFingerprints([&](const std::string& path) -> std::optional<std::string> {
        if (path == "/usr/bin/early") return checked;
        return std::nullopt;
    });
    EXPECT_EQ(list.LookUpAVCheck("/usr/bin/early", replaced).CheckTime, "");
    EXPECT_EQ(list.LookUpAVCheck("/usr/bin/early", checked).VirlogFile, "early.txt");

    // AVCheck.dat keeps its records; the fingerprints come back from the file beside it, whose
    // damaged lines lose only their own fingerprint.
    ASSERT_TRUE(list.SaveAVCheck(folder));
    // Still three records: fingerprints are not stored inside AVCheck.dat.
    EXPECT_EQ(fs::file_size(File()), 3 * AVCheckRecordBytes);
    {
        std::ofstream beside(AVCheckList::FingerprintsPath(folder), std::ios::app | std::ios::binary);
        // Appends two malformed lines: one whose digest field is not a digest, and one with 64
        // characters run straight into a path with no tab.
        beside << "not a digest\t/usr/bin/tool\n" << std::string(64, 'c') << "/usr/bin/mixed\n";
    }
    AVCheckList restarted;
    restarted.LoadAVCheck(folder);
    EXPECT_EQ(restarted.LookUpAVCheck("/usr/bin/tool", replaced).CheckTime, "");
    EXPECT_EQ(restarted.LookUpAVCheck("/usr/bin/tool", checked).VirlogFile, "tool.txt");
    // "/usr/bin/early" keeps the fingerprint pinned before the save.
    EXPECT_EQ(restarted.LookUpAVCheck("/usr/bin/early", replaced).CheckTime, "");
    // "/usr/bin/Mixed" is looked up in another letter case and still holds only for its saved
    // fingerprint; the malformed line did not clear it.
    EXPECT_EQ(restarted.LookUpAVCheck("/usr/bin/mixed", replaced).CheckTime, "");
}

TEST_F(CheckListFixture, AnOlderListWithoutFingerprintsKeepsEveryMark) {
    // Records only, with no fingerprint file beside them.
    WriteRecords({{"/a", true, MarchAtHalfPastTwo, "a.txt"}});
    AVCheckList list;
    list.LoadAVCheck(folder);
    // No fingerprint is known for "/a", so its mark holds for any content.
    EXPECT_EQ(list.LookUpAVCheck("/a", std::string(64, 'f')).VirlogFile, "a.txt");
}

}  // namespace
}  // namespace korvane
