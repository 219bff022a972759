/*
 * Checks the stored form of a detected-process record and the DetectedCache that holds up to 2000
 * of them. EncodeDetectedRecord and DecodeDetectedRecord map one TDetectedProcData to a fixed
 * block of DetectedRecordBytes bytes, where each text is a length byte followed by up to 255
 * characters. LoadDetectedCache reads Detected.dat in the folder's tmp directory, backs up a
 * cleanly loaded file to Detected.dat.bak and sets a damaged one aside; SaveDetectedCache writes
 * the records back. The rule tests cover lookup by name and path, capacity, unused slots, the
 * three-second activity window, memory extremes and network lists, each against a fresh cache.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "common/AsciiCase.h"
#include "detection/DetectedCache.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::array<std::uint8_t, DetectedRecordBytes>;

// A default TDetectedProcData is free, so the helper clears Free to make a record that counts as
// in use.
TDetectedProcData Record(std::string name, std::string path) {
    TDetectedProcData record;
    record.Free = false;
    record.Name = std::move(name);
    record.Path = std::move(path);
    return record;
}

// Every field set to a value of its own.
TDetectedProcData FullRecord() {
    TDetectedProcData r = Record("tool", "/usr/bin/tool");
    r.FirstDetected = 45366.5;
    r.LastDetected = 45366.75;
    r.DetectedSize = 123456789012;
    r.RecentlyActive = true;
    r.ActivityIndex = 5;
    r.MemMaxKB = 70000;
    r.MemMinKB = 1;
    r.TcpLocalPorts = "80|443|";
    r.TcpRemotePorts = "5|";
    r.TcpLocalIPs = "127.0.0.1|";
    r.TcpRemoteIPs = "10.0.0.2|";
    r.UdpPorts = "53|";
    r.UdpIPs = "0.0.0.0|";
    const char* texts[12] = {"Co",   "Descr", "1.0", "int", "(c)", "tm",
                             "orig", "prod",  "2.0", "com", "pb",  "sb"};
    // VersionFieldOrder lists the twelve version text members in stored order, so text i lands in
    // the i-th version field and, in FullRecordBytes, at 2096 + 256*i.
    for (std::size_t i = 0; i < 12; ++i) r.VersionInfo.*VersionFieldOrder[i] = texts[i];
    r.VersionInfo.ArchivedAt = 45300.25;
    r.VersionInfo.Archived = true;
    return r;
}

// Writes the given values as consecutive bytes starting at offset.
void Put(Bytes& bytes, std::size_t offset, std::initializer_list<int> values) {
    for (const int v : values) bytes[offset++] = static_cast<std::uint8_t>(v);
}

// Lays out a stored text as one length byte at offset and the characters from offset + 1; "tool"
// at 1 takes bytes 1 to 5 and leaves 6 onward as the field's unused tail.
void PutText(Bytes& bytes, std::size_t offset, std::string_view text) {
    bytes[offset] = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) bytes[offset + 1 + i] = static_cast<std::uint8_t>(text[i]);
}

// The record of FullRecord as the file holds it, written out byte by byte.
Bytes FullRecordBytes() {
    // Starts from zeros, because the encoder must write 0 into every text tail and padding byte.
    Bytes b{};
    // Byte 0 is the free flag; the name field spans bytes 1 to 256 and the path field 257 to 512,
    // with padding up to 520.
    PutText(b, 1, "tool");
    PutText(b, 257, "/usr/bin/tool");
    // From 520 the fields follow FullRecord's order: the two dates, the size, RecentlyActive at
    // 544, then ActivityIndex, MemMaxKB and MemMinKB as four-byte fields.
    Put(b, 520, {0x00, 0x00, 0x00, 0x00, 0xd0, 0x26, 0xe6, 0x40});
    Put(b, 528, {0x00, 0x00, 0x00, 0x00, 0xd8, 0x26, 0xe6, 0x40});
    Put(b, 536, {0x14, 0x1a, 0x99, 0xbe, 0x1c, 0x00, 0x00, 0x00});
    Put(b, 544, {1});
    Put(b, 548, {0x05, 0x00, 0x00, 0x00});
    Put(b, 552, {0x70, 0x11, 0x01, 0x00});
    Put(b, 556, {1, 0, 0, 0});
    const char* lists[6] = {"80|443|", "5|", "127.0.0.1|", "10.0.0.2|", "53|", "0.0.0.0|"};
    // The six network lists follow from 560 in 256-byte fields, in the order TcpLocalPorts,
    // TcpRemotePorts, TcpLocalIPs, TcpRemoteIPs, UdpPorts, UdpIPs.
    for (std::size_t i = 0; i < 6; ++i) PutText(b, 560 + 256 * i, lists[i]);
    const char* texts[12] = {"Co",   "Descr", "1.0", "int", "(c)", "tm",
                             "orig", "prod",  "2.0", "com", "pb",  "sb"};
    // The version texts start at 2096, right after the sixth list (560 + 6*256), and take 12*256 =
    // 3072 bytes, so ArchivedAt sits at 2096 + 3072 and the Archived flag eight bytes later.
    for (std::size_t i = 0; i < 12; ++i) PutText(b, 2096 + 256 * i, texts[i]);
    Put(b, 2096 + 3072, {0x00, 0x00, 0x00, 0x00, 0x88, 0x1e, 0xe6, 0x40});
    Put(b, 2096 + 3080, {1});
    return b;
}

TEST(DetectedRecord, EncodesEveryFieldAtItsOffsetAndDecodesItBack) {
    Bytes encoded{};
    // Filling with 0xEE first makes any byte the encoder leaves unwritten differ from the zero
    // expected there.
    encoded.fill(0xEE);
    EncodeDetectedRecord(FullRecord(), encoded);
    const Bytes expected = FullRecordBytes();
    for (std::size_t i = 0; i < encoded.size(); ++i) ASSERT_EQ(encoded[i], expected[i]) << "byte " << i;
    // Decoding the expected bytes must return every field, so both directions agree on the layout.
    EXPECT_EQ(DecodeDetectedRecord(expected), FullRecord());
}

// The bytes after a string's length and the padding mean nothing: whatever they hold, the record
// reads the same. A length byte of 255 reads 255 characters.
TEST(DetectedRecord, TheMeaninglessBytesMayHoldAnything) {
    Bytes noisy = FullRecordBytes();
    const TDetectedProcData clean = DecodeDetectedRecord(noisy);
    auto fill = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) noisy[i] = 0xA5;
    };
    fill(1 + 1 + 4, 257);            // the name's tail
    fill(513, 520);                  // padding after the path
    fill(545, 548);                  // padding after RecentlyActive
    fill(2096 + 3081, 2096 + 3088);  // the version record's padding
    EXPECT_EQ(DecodeDetectedRecord(noisy), clean);

    // The decoder takes the length byte as given: 255 reads on into the 0xA5 filler.
    noisy[1] = 255;
    EXPECT_EQ(DecodeDetectedRecord(noisy).Name.size(), 255u);
    // Decoding accepts any flag byte, so a free byte of 7 decodes and an Archived byte of 9 reads
    // as true, whereas loading a file rejects a RecentlyActive byte of 2 as damage.
    noisy[0] = 7;
    noisy[2096 + 3080] = 9;
    EXPECT_TRUE(DecodeDetectedRecord(noisy).VersionInfo.Archived);
}

TEST(DetectedRecord, LongTextsAreCutWithoutSplittingACharacter) {
    DetectedCache cache;
    // 254 ASCII bytes plus a three-byte character make 257 bytes; a 255-byte cut would end inside
    // the character, so the stored name drops it whole and keeps 254 bytes.
    const std::string name = std::string(254, 'n') + "\xE2\x82\xAC";  // a euro sign across the cut
    const int slot = *cache.AddDetected(Record(name, "/p"));
    EXPECT_EQ(cache.Record(slot).Name, std::string(254, 'n'));
    Bytes bytes{};
    TDetectedProcData record = Record("n", std::string(300, 'p'));
    EncodeDetectedRecord(record, bytes);
    // Encoding cuts as well: a 300-byte path is stored with the largest length byte, 255.
    EXPECT_EQ(bytes[257], 255);
}

// Gives each test a temporary folder whose tmp subfolder holds Detected.dat; the cache is given
// the folder and finds the file and its .bak and .damaged companions there.
struct CacheFileFixture : ::testing::Test {
    test::TempFolder folder{"tmp"};
    fs::path file = folder / "tmp" / "Detected.dat";

    // Writes the encoded records back to back, then extraBytes of filler that form a partial
    // trailing record.
    void WriteRecords(const std::vector<TDetectedProcData>& records, std::size_t extraBytes = 0) {
        std::ofstream out(file, std::ios::binary);
        for (const auto& record : records) {
            Bytes bytes{};
            EncodeDetectedRecord(record, bytes);
            out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        out << std::string(extraBytes, 'x');
    }
    static std::vector<TDetectedProcData> Numbered(int count) {
        std::vector<TDetectedProcData> records;
        for (int i = 0; i < count; ++i)
            records.push_back(Record("p" + std::to_string(i), "/bin/p" + std::to_string(i)));
        return records;
    }
    // Loads with a fresh cache on each call, so nothing from an earlier load in the same test
    // carries over.
    std::vector<std::string> LoadedNames() {
        DetectedCache cache;
        cache.LoadDetectedCache(folder);
        std::vector<std::string> names;
        for (int slot = 0; slot < cache.DetectedCount(); ++slot) names.push_back(cache.Record(slot).Name);
        return names;
    }
};

TEST_F(CacheFileFixture, LoadCases) {
    // 2001 records exceed the 2000 slots: the first 2000 are kept, so the last name is p1999.
    WriteRecords(Numbered(2001));
    auto names = LoadedNames();
    ASSERT_EQ(names.size(), 2000u);
    EXPECT_EQ(names.back(), "p1999");

    // The backup is the size of the three whole records, without the 100 trailing bytes.
    WriteRecords(Numbered(3), 100);
    EXPECT_EQ(LoadedNames().size(), 3u) << "a partial record at the end is not read";
    EXPECT_EQ(fs::file_size(folder / "tmp/Detected.dat.bak"), 3 * DetectedRecordBytes);

    // With neither file present, the load gives no records and creates no backup.
    fs::remove(file);
    fs::remove(folder / "tmp/Detected.dat.bak");
    EXPECT_TRUE(LoadedNames().empty());
    EXPECT_FALSE(fs::exists(folder / "tmp/Detected.dat.bak"));
}

// A record the program cannot have written makes the whole file suspect: it is set aside and the
// backup, made from the last file that loaded cleanly, is loaded instead; without a usable backup
// the plausible records of the damaged file are loaded. The backup is never replaced by it.
struct DamageCase {
    const char* Name;
    // Mutates the encoded middle record in place.
    void (*Damage)(Bytes&);
};

// Lets gtest print a case by its name in failure output.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.Name; }

struct DamagedFile : CacheFileFixture, ::testing::WithParamInterface<DamageCase> {
    // Three records with the middle one damaged.
    std::string DamagedBytes() {
        std::string out;
        for (int i = 0; i < 3; ++i) {
            Bytes bytes{};
            EncodeDetectedRecord(Record("d" + std::to_string(i), "/bin/d" + std::to_string(i)), bytes);
            // Only the middle record is damaged, so a fallback load keeps d0 and d2.
            if (i == 1) GetParam().Damage(bytes);
            out.append(bytes.begin(), bytes.end());
        }
        return out;
    }
    // Reads a whole file as bytes so files can be compared exactly.
    static std::string FileBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_P(DamagedFile, IsSetAsideAndTheBackupLoadedInstead) {
    const auto backup = folder / "tmp/Detected.dat.bak";
    const auto damaged = folder / "tmp/Detected.dat.damaged";
    {  // A clean start: the backup is made from it.
        WriteRecords(Numbered(2));
        DetectedCache cache;
        ASSERT_EQ(cache.LoadDetectedCache(folder), std::nullopt);
    }
    // Captured before the damaged load so the backup can be shown unchanged afterwards.
    const std::string goodBackup = FileBytes(backup);
    const std::string bad = DamagedBytes();
    // Replaces Detected.dat with the damaged three-record file while the backup still holds p0 and
    // p1.
    std::ofstream(file, std::ios::binary) << bad;

    DetectedCache cache;
    const auto message = cache.LoadDetectedCache(folder);
    ASSERT_TRUE(message);
    EXPECT_EQ(*message,
              file.string() +
                  " is damaged: 1 of its 3 records are not valid. It is kept as Detected.dat.damaged; "
                  "the backup Detected.dat.bak was loaded instead.");
    // The two records come from the backup, not from the two valid records of the damaged file.
    ASSERT_EQ(cache.DetectedCount(), 2);
    EXPECT_EQ(cache.Record(1).Name, "p1");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(FileBytes(damaged), bad) << "the damaged file is kept whole";
    EXPECT_EQ(FileBytes(backup), goodBackup) << "the backup is not replaced by a damaged file";

    // Saved and loaded again, the file is clean and becomes the backup.
    ASSERT_TRUE(cache.SaveDetectedCache(folder));
    DetectedCache next;
    // The saved file loads without a message, so setting the file aside leaves no lasting state.
    EXPECT_EQ(next.LoadDetectedCache(folder), std::nullopt);
    EXPECT_EQ(next.DetectedCount(), 2);

    // With no usable backup, the damaged file's plausible records are what is left.
    std::ofstream(file, std::ios::binary) << bad;
    // With the same damaged bytes in the backup, there is no clean source left to load.
    std::ofstream(backup, std::ios::binary) << bad;
    DetectedCache fallback;
    EXPECT_EQ(
        *fallback.LoadDetectedCache(folder),
        file.string() +
            " is damaged: 1 of its 3 records are not valid. It is kept as Detected.dat.damaged; its 2 valid "
            "records were loaded, since the backup Detected.dat.bak could not be used.");
    // The valid records are loaded in file order, skipping the damaged one.
    ASSERT_EQ(fallback.DetectedCount(), 2);
    EXPECT_EQ(fallback.Record(0).Name, "d0");
    EXPECT_EQ(fallback.Record(1).Name, "d2");
}

// Each case targets one field at the offsets FullRecordBytes uses; the last argument names every
// instantiation after its case.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedFile,
    ::testing::Values(DamageCase{"EmptyName", [](Bytes& b) { b[1] = 0; }},
                      DamageCase{"BlankPath", [](Bytes& b) { PutText(b, 257, "   "); }},
                      DamageCase{"LineBreakInName", [](Bytes& b) { PutText(b, 1, "a\nb"); }},
                      DamageCase{"InvalidUtf8InAList", [](Bytes& b) { PutText(b, 560, "80|\xff|"); }},
                      DamageCase{"ControlInVersionText", [](Bytes& b) { PutText(b, 2096 + 256, "x\x01"); }},
                      DamageCase{"SlotMarkedFree", [](Bytes& b) { b[0] = 1; }},
                      DamageCase{"FlagNeitherZeroNorOne", [](Bytes& b) { b[544] = 2; }},
                      DamageCase{"NegativeSize", [](Bytes& b) { Put(b, 536 + 7, {0x80}); }},
                      DamageCase{"NegativeMemory", [](Bytes& b) { Put(b, 552 + 3, {0xff}); }},
                      DamageCase{"DateNotANumber",
                                 [](Bytes& b) {
                                     Put(b, 520, {0, 0, 0, 0, 0, 0, 0xf8, 0x7f});
                                 }},
                      DamageCase{"DateBeyondTheYear9999",
                                 [](Bytes& b) {
                                     Put(b, 528, {0, 0, 0, 0, 0, 0, 0xf0, 0x47});
                                 }},
                      DamageCase{"RandomBytes",
                                 [](Bytes& b) {
                                     // A fixed seed keeps the random record the same on every run.
                                     std::mt19937 random(11);
                                     for (auto& byte : b) byte = static_cast<std::uint8_t>(random());
                                 }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.Name; });

// A file that is there but cannot be read (here a folder or a FIFO in its place, which root cannot
// read either) leaves the cache empty, is told, and is never written over.
TEST_F(CacheFileFixture, AnUnreadableFileIsToldAndNeverWrittenOver) {
    // Runs twice, first with a directory and then with a FIFO in the file's place; the FIFO run is
    // skipped when one cannot be made.
    for (const bool fifo : {false, true}) {
        if (fifo && !test::MakeFifo(file)) continue;
        if (!fifo) fs::create_directory(file);
        DetectedCache cache;
        const auto message = cache.LoadDetectedCache(folder);
        ASSERT_TRUE(message);
        EXPECT_EQ(*message,
                  file.string() +
                      ": not a regular file. The file is kept as it is and will not be written over: "
                      "this run's changes to it stay in memory until it is moved away.");
        EXPECT_EQ(cache.DetectedCount(), 0);
        cache.AddDetected(Record("new", "/bin/new"));
        // While the unreadable file is there, saving refuses, leaves it as it was and makes no
        // backup.
        EXPECT_FALSE(cache.SaveDetectedCache(folder));
        EXPECT_EQ(fs::is_fifo(file), fifo);
        EXPECT_EQ(fs::is_directory(file), !fifo);
        EXPECT_FALSE(fs::exists(folder / "tmp/Detected.dat.bak"));

        // Moved away by the user, the place is free: the run's records are written.
        fs::remove(file);
        // Once the path is free, the one record added in this run is saved as exactly one record's
        // bytes.
        ASSERT_TRUE(cache.SaveDetectedCache(folder));
        EXPECT_EQ(fs::file_size(file), DetectedRecordBytes);
        fs::remove(file);
    }
}

TEST_F(CacheFileFixture, RandomBytesNeverCrashAndGiveOnlyRecordsInUse) {
    // Seeded noise of five records plus 17 bytes; whatever the load keeps must still work with
    // lookup and save.
    std::mt19937 random(7);
    std::string noise(DetectedRecordBytes * 5 + 17, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::ofstream(file, std::ios::binary) << noise;
    DetectedCache cache;
    cache.LoadDetectedCache(folder);
    for (int slot = 0; slot < cache.DetectedCount(); ++slot) {
        EXPECT_FALSE(cache.Record(slot).Free) << "a loaded record is in use whatever its first byte";
        // Each kept record is found at its own slot by its trimmed name and path, so no two kept
        // records share that pair.
        EXPECT_EQ(
            cache.FindDetected(TrimBlanks(cache.Record(slot).Name), TrimBlanks(cache.Record(slot).Path)),
            slot);
    }
    ASSERT_TRUE(cache.SaveDetectedCache(folder));
    // The save writes only the kept records, with no trace of the partial tail.
    EXPECT_EQ(fs::file_size(file), static_cast<std::uintmax_t>(cache.DetectedCount()) * DetectedRecordBytes);
}

TEST_F(CacheFileFixture, SaveAndLoadKeepEveryRecordAndTheBackupIsTheOldFile) {
    DetectedCache cache;
    // FullRecord sets every field, so a round trip through the file compares all of them.
    cache.AddDetected(FullRecord());
    cache.AddDetected(Record("second", "/bin/second"));
    ASSERT_TRUE(cache.SaveDetectedCache(folder));
    EXPECT_EQ(fs::file_size(file), 2 * DetectedRecordBytes);

    DetectedCache loaded;
    EXPECT_EQ(loaded.LoadDetectedCache(folder), std::nullopt);
    ASSERT_EQ(loaded.DetectedCount(), 2);
    EXPECT_EQ(loaded.Record(0), FullRecord());
    // The load copied the file just saved into the backup, so the two have the same size.
    EXPECT_EQ(fs::file_size(folder / "tmp/Detected.dat.bak"), 2 * DetectedRecordBytes);

    loaded.ClearDetectedCache();
    ASSERT_TRUE(loaded.SaveDetectedCache(folder));
    EXPECT_EQ(fs::file_size(file), 0u) << "a save after a clear writes an empty file";
}

TEST_F(CacheFileFixture, AFailedBackupIsToldAndTheLoadGoesOn) {
    WriteRecords(Numbered(2));
    // A directory with a child at the backup path keeps the backup from being written.
    fs::create_directories(folder / "tmp/Detected.dat.bak/in-the-way");
    DetectedCache cache;
    const std::optional<std::string> told = cache.LoadDetectedCache(folder);
    ASSERT_TRUE(told);
    EXPECT_THAT(*told, ::testing::StartsWith("Could not make automatic backup of the Detected.dat file! "));
    // The message names the backup path, followed by a colon and the system's reason.
    EXPECT_THAT(*told, ::testing::HasSubstr(Utf8FromPath(DetectedCache::BackupPath(folder)) + ": "))
        << "with the system's reason";
    EXPECT_EQ(cache.DetectedCount(), 2);
    // The failed backup leaves no Detected.dat.bak.partial behind.
    EXPECT_FALSE(fs::exists(folder / "tmp/Detected.dat.bak.partial"));
}

TEST(DetectedCacheRules, NameAndPathMatchIgnoringTheCaseOfAsciiLetters) {
    DetectedCache cache;
    cache.AddDetected(Record("notepad.exe", "C:\\Windows\\notepad.exe"));
    cache.AddDetected(Record("notepad.exe", "C:\\Other\\notepad.exe"));
    cache.AddDetected(Record("\xC3\xA9.exe", "/x/\xC3\xA9.exe"));
    // Only ASCII letters fold, so each of name and path matches regardless of A-to-Z case, and the
    // path decides between the two notepad.exe records.
    EXPECT_EQ(cache.FindDetected("NOTEPAD.EXE", "c:\\windows\\NOTEPAD.EXE"), 0);
    EXPECT_EQ(cache.FindDetected("notepad.exe", "c:\\other\\notepad.exe"), 1);
    EXPECT_EQ(cache.FindDetected("notepad.exe", "c:\\third\\notepad.exe"), std::nullopt);
    // Names compare whole, never by prefix.
    EXPECT_EQ(cache.FindDetected("notepad.ex", "C:\\Windows\\notepad.exe"), std::nullopt);
    // A two-byte character must match byte for byte, while the ASCII letters around it still fold.
    EXPECT_EQ(cache.FindDetected("\xC3\xA9.EXE", "/X/\xC3\xA9.exe"), 2);
    EXPECT_EQ(cache.FindDetected("\xC3\x89.exe", "/x/\xC3\x89.exe"), std::nullopt) << "only A to Z fold";
    // Blanks belong to a name: " notepad.exe " is another program.
    cache.AddDetected(Record(" notepad.exe ", "C:\\Windows\\ notepad.exe "));
    EXPECT_EQ(cache.FindDetected(" NOTEPAD.EXE ", "c:\\windows\\ notepad.exe "), 3);
    // With the blank-padded record present, the plain name still finds slot 0.
    EXPECT_EQ(cache.FindDetected("notepad.exe", "C:\\Windows\\notepad.exe"), 0);

    // A text longer than a record holds finds the record made from it, cut the same way, also when
    // the cut falls inside a character or leaves a blank at the end.
    const std::string folder = "/" + std::string(100, 'f') + "/";
    // 253 ASCII bytes plus a three-byte character: a 255-byte cut would split the character, so
    // the record keeps 253 bytes.
    const std::string longName = std::string(253, 'n') + "\xE2\x82\xAC";
    // 254 'b' then " x" is 256 bytes; the 255-byte cut keeps a trailing blank, and the lookup must
    // cut the same way to match.
    const std::string blankAtCut = std::string(254, 'b') + " x";
    const int longSlot = *cache.AddDetected(Record(longName, folder + longName));
    const int blankSlot = *cache.AddDetected(Record(blankAtCut, folder + blankAtCut));
    EXPECT_EQ(cache.FindDetected(longName, folder + longName), longSlot);
    EXPECT_EQ(cache.FindDetected(blankAtCut, folder + blankAtCut), blankSlot);
    EXPECT_EQ(cache.FindDetected(longName, folder + "other"), std::nullopt) << "the cut path still counts";
    // Control characters and broken UTF-8 are stored as the file can hold them, and found again.
    const int oddSlot = *cache.AddDetected(Record("a\nb\xff", "/x/a\nb\xff"));
    // A line break is stored as a blank and the invalid byte as U+FFFD, and the lookup converts
    // its arguments the same way.
    EXPECT_EQ(cache.Record(oddSlot).Name, "a b\uFFFD");
    EXPECT_EQ(cache.FindDetected("a\nb\xff", "/x/a\nb\xff"), oddSlot);

    cache.ClearDetectedCache();
    EXPECT_EQ(cache.FindDetected("notepad.exe", "c:\\other\\notepad.exe"), std::nullopt);
    // After a clear, slot numbering starts again at 0.
    EXPECT_EQ(cache.AddDetected(Record("a", "/a")), 0);
}

TEST(DetectedCacheRules, TheCacheHoldsTwoThousandRecords) {
    DetectedCache cache;
    // Slots fill in order from 0 to DetectedCacheSlots - 1; a further add returns no slot and
    // leaves the count at 2000.
    for (int i = 0; i < DetectedCacheSlots; ++i)
        ASSERT_EQ(cache.AddDetected(Record("p", "/" + std::to_string(i))), i);
    EXPECT_EQ(cache.AddDetected(Record("p", "/full")), std::nullopt);
    EXPECT_EQ(cache.DetectedCount(), 2000);
}

// Memory is taken as records are added, so a slot beyond them (a row shown before a clear) is a
// free record to read and nothing to change.
TEST(DetectedCacheRules, ASlotNotInUseIsAFreeRecordThatNothingChanges) {
    DetectedCache cache;
    ASSERT_EQ(cache.AddDetected(Record("a", "/a")), 0);
    ASSERT_EQ(cache.AddDetected(Record("b", "/b")), 1);
    cache.ClearDetectedCache();
    ASSERT_EQ(cache.AddDetected(Record("c", "/c")), 0);
    // Slot 1 was used before the clear, 2 and the last slot were never used, DetectedCacheSlots is
    // one past the end and -1 is negative; every one of them must be inert.
    for (const int slot : {1, 2, DetectedCacheSlots - 1, DetectedCacheSlots, -1}) {
        // The revision counter shows whether any call changed the cache.
        const std::uint64_t revision = cache.Revision();
        cache.UpdateDetected(slot, 45366.5, 10);
        EXPECT_FALSE(cache.ApplyActivityRule(slot, 45366.5));
        cache.ResetMemStats(slot);
        cache.AppendNetworkList(slot, &TDetectedProcData::TcpLocalPorts, "80|");
        cache.SetNetworkList(slot, &TDetectedProcData::UdpPorts, "53|");
        EXPECT_EQ(cache.Revision(), revision) << slot;
        EXPECT_TRUE(cache.Record(slot).Free) << slot;
        EXPECT_EQ(cache.Record(slot), TDetectedProcData{}) << slot;
    }
    EXPECT_EQ(cache.Record(0).Name, "c");
    EXPECT_EQ(cache.DetectedCount(), 1);
}

TEST(DetectedCacheRules, ActivityCountsOnceWithinThreeSeconds) {
    // DateTime counts days, so one second is 1/86400.
    const DateTime second = 1.0 / 86400.0;
    const DateTime seen = 45366.5;
    const struct {
        DateTime after;
        bool active;
    } cases[] = {{0, true}, {2.9 * second, true}, {3.0 * second, false}, {60 * second, false}};
    for (const auto& c : cases) {
        DetectedCache cache;
        const int slot = *cache.AddDetected(Record("p", "/p"));
        cache.UpdateDetected(slot, seen, 10);
        EXPECT_EQ(cache.ApplyActivityRule(slot, seen + c.after), c.active) << c.after / second;
        // A second call at the same moment returns the same answer.
        EXPECT_EQ(cache.ApplyActivityRule(slot, seen + c.after), c.active);
        EXPECT_EQ(cache.Record(slot).ActivityIndex, c.active ? 1 : 0) << "twice within 3 s counts once";
        EXPECT_EQ(cache.Record(slot).RecentlyActive, c.active);
    }
}

TEST(DetectedCacheRules, MemoryExtremesAndTheirReset) {
    DetectedCache cache;
    TDetectedProcData record = Record("p", "/p");
    record.MemMinKB = record.MemMaxKB = 500;
    const int slot = *cache.AddDetected(record);
    // Starting at 500, readings of 900, 300 and 600 leave a maximum of 900 and a minimum of 300,
    // and LastDetected follows the latest time, 3.
    cache.UpdateDetected(slot, 1, 900);
    cache.UpdateDetected(slot, 2, 300);
    cache.UpdateDetected(slot, 3, 600);
    EXPECT_EQ(cache.Record(slot).MemMaxKB, 900);
    EXPECT_EQ(cache.Record(slot).MemMinKB, 300);
    EXPECT_EQ(cache.Record(slot).LastDetected, 3);

    // After the reset, a reading of 700 becomes the maximum, while the minimum, now 0, is not
    // raised by it.
    cache.ResetMemStats(slot);
    cache.UpdateDetected(slot, 4, 700);
    EXPECT_EQ(cache.Record(slot).MemMaxKB, 700);
    EXPECT_EQ(cache.Record(slot).MemMinKB, 0) << "the minimum stays 0 after a reset";
}

TEST(DetectedCacheRules, NetworkListsAppendCutAndClear) {
    DetectedCache cache;
    const int slot = *cache.AddDetected(Record("p", "/p"));
    // Set replaces a list and Append adds to it; each entry carries its own "|" separator.
    cache.SetNetworkList(slot, &TDetectedProcData::TcpLocalPorts, "80|");
    cache.AppendNetworkList(slot, &TDetectedProcData::TcpLocalPorts, "443|");
    EXPECT_EQ(cache.Record(slot).TcpLocalPorts, "80|443|");
    // A list longer than its field ends after its last whole port, never in half a number.
    std::string ports;
    // Ports from 49152 are five digits plus "|", six bytes each, and the loop stops at 50 ports,
    // 300 bytes.
    for (int port = 49152; ports.size() < 300; ++port) ports += std::to_string(port) + "|";
    const std::string whole = ports.substr(0, 252);  // 42 ports of six bytes each
    // The 43rd port would end at byte 258, past the 255-byte field, so appending to an empty list
    // keeps 252 bytes.
    cache.AppendNetworkList(slot, &TDetectedProcData::UdpPorts, ports);
    EXPECT_EQ(cache.Record(slot).UdpPorts, whole);
    cache.SetNetworkList(slot, &TDetectedProcData::TcpRemotePorts, ports);
    EXPECT_EQ(cache.Record(slot).TcpRemotePorts, whole);
    cache.AppendNetworkList(slot, &TDetectedProcData::TcpLocalPorts, ports);
    // After the existing 7 bytes, 248 remain, which holds 41 whole ports, 246 bytes.
    EXPECT_EQ(cache.Record(slot).TcpLocalPorts, "80|443|" + ports.substr(0, 246));
    // Clearing the network info empties the lists and leaves the name alone.
    cache.ClearNetworkInfo();
    EXPECT_EQ(cache.Record(slot).TcpLocalPorts, "");
    EXPECT_EQ(cache.Record(slot).UdpPorts, "");
    EXPECT_EQ(cache.Record(slot).Name, "p");
}

}  // namespace
}  // namespace korvane
