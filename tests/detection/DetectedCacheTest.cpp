#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>

#include "common/AsciiCase.h"
#include "detection/DetectedCache.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::array<std::uint8_t, DetectedRecordBytes>;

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
    r.ActivityIndex = -5;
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
    for (std::size_t i = 0; i < 12; ++i) r.VersionInfo.*VersionFieldOrder[i] = texts[i];
    r.VersionInfo.ArchivedAt = 45300.25;
    r.VersionInfo.Archived = true;
    return r;
}

void Put(Bytes& bytes, std::size_t offset, std::initializer_list<int> values) {
    for (const int v : values) bytes[offset++] = static_cast<std::uint8_t>(v);
}

void PutText(Bytes& bytes, std::size_t offset, std::string_view text) {
    bytes[offset] = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) bytes[offset + 1 + i] = static_cast<std::uint8_t>(text[i]);
}

// The record of FullRecord as the file holds it, written out byte by byte.
Bytes FullRecordBytes() {
    Bytes b{};
    PutText(b, 1, "tool");
    PutText(b, 257, "/usr/bin/tool");
    Put(b, 520, {0x00, 0x00, 0x00, 0x00, 0xd0, 0x26, 0xe6, 0x40});
    Put(b, 528, {0x00, 0x00, 0x00, 0x00, 0xd8, 0x26, 0xe6, 0x40});
    Put(b, 536, {0x14, 0x1a, 0x99, 0xbe, 0x1c, 0x00, 0x00, 0x00});
    Put(b, 544, {1});
    Put(b, 548, {0xfb, 0xff, 0xff, 0xff});
    Put(b, 552, {0x70, 0x11, 0x01, 0x00});
    Put(b, 556, {1, 0, 0, 0});
    const char* lists[6] = {"80|443|", "5|", "127.0.0.1|", "10.0.0.2|", "53|", "0.0.0.0|"};
    for (std::size_t i = 0; i < 6; ++i) PutText(b, 560 + 256 * i, lists[i]);
    const char* texts[12] = {"Co",   "Descr", "1.0", "int", "(c)", "tm",
                             "orig", "prod",  "2.0", "com", "pb",  "sb"};
    for (std::size_t i = 0; i < 12; ++i) PutText(b, 2096 + 256 * i, texts[i]);
    Put(b, 2096 + 3072, {0x00, 0x00, 0x00, 0x00, 0x88, 0x1e, 0xe6, 0x40});
    Put(b, 2096 + 3080, {1});
    return b;
}

TEST(DetectedRecord, EncodesEveryFieldAtItsOffsetAndDecodesItBack) {
    Bytes encoded{};
    encoded.fill(0xEE);
    EncodeDetectedRecord(FullRecord(), encoded);
    const Bytes expected = FullRecordBytes();
    for (std::size_t i = 0; i < encoded.size(); ++i) ASSERT_EQ(encoded[i], expected[i]) << "byte " << i;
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

    noisy[1] = 255;
    EXPECT_EQ(DecodeDetectedRecord(noisy).Name.size(), 255u);
    noisy[0] = 7;
    noisy[2096 + 3080] = 9;
    EXPECT_TRUE(DecodeDetectedRecord(noisy).VersionInfo.Archived);
}

TEST(DetectedRecord, LongTextsAreCutWithoutSplittingACharacter) {
    DetectedCache cache;
    const std::string name = std::string(254, 'n') + "\xE2\x82\xAC";  // a euro sign across the cut
    const int slot = *cache.AddDetected(Record(name, "/p"));
    EXPECT_EQ(cache.Record(slot).Name, std::string(254, 'n'));
    Bytes bytes{};
    TDetectedProcData record = Record("n", std::string(300, 'p'));
    EncodeDetectedRecord(record, bytes);
    EXPECT_EQ(bytes[257], 255);
}

struct CacheFileFixture : ::testing::Test {
    test::TempFolder folder{"tmp"};
    fs::path file = folder / "tmp/Detected.dat";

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
    std::vector<std::string> LoadedNames() {
        DetectedCache cache;
        cache.LoadDetectedCache(folder);
        std::vector<std::string> names;
        for (int slot = 0; slot < cache.DetectedCount(); ++slot) names.push_back(cache.Record(slot).Name);
        return names;
    }
};

TEST_F(CacheFileFixture, LoadCases) {
    WriteRecords(Numbered(2001));
    auto names = LoadedNames();
    ASSERT_EQ(names.size(), 2000u);
    EXPECT_EQ(names.back(), "p1999");

    auto three = Numbered(3);
    three[1].Path = "   ";
    WriteRecords(three);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"p0", "p2"})) << "an empty path takes no slot";

    WriteRecords(Numbered(3), 100);
    EXPECT_EQ(LoadedNames().size(), 3u) << "a partial record at the end is not read";

    // A damaged record loses only itself: its name's length byte says 0.
    WriteRecords(Numbered(3));
    {
        std::fstream patch(file, std::ios::binary | std::ios::in | std::ios::out);
        patch.seekp(DetectedRecordBytes + 1);
        patch.put('\0');
    }
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"p0", "p2"}));

    fs::remove(file);
    fs::remove(folder / "tmp/Detected.dat.bak");
    EXPECT_TRUE(LoadedNames().empty());
    EXPECT_FALSE(fs::exists(folder / "tmp/Detected.dat.bak"));
}

TEST_F(CacheFileFixture, RandomBytesNeverCrashAndGiveOnlyRecordsInUse) {
    std::mt19937 random(7);
    std::string noise(DetectedRecordBytes * 5 + 17, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::ofstream(file, std::ios::binary) << noise;
    DetectedCache cache;
    cache.LoadDetectedCache(folder);
    for (int slot = 0; slot < cache.DetectedCount(); ++slot) {
        EXPECT_FALSE(cache.Record(slot).Free) << "a loaded record is in use whatever its first byte";
        EXPECT_EQ(
            cache.FindDetected(TrimBlanks(cache.Record(slot).Name), TrimBlanks(cache.Record(slot).Path)),
            slot);
    }
    ASSERT_TRUE(cache.SaveDetectedCache(folder));
    EXPECT_EQ(fs::file_size(file), static_cast<std::uintmax_t>(cache.DetectedCount()) * DetectedRecordBytes);
}

TEST_F(CacheFileFixture, SaveAndLoadKeepEveryRecordAndTheBackupIsTheOldFile) {
    DetectedCache cache;
    cache.AddDetected(FullRecord());
    cache.AddDetected(Record("second", "/bin/second"));
    ASSERT_TRUE(cache.SaveDetectedCache(folder));
    EXPECT_EQ(fs::file_size(file), 2 * DetectedRecordBytes);

    DetectedCache loaded;
    EXPECT_EQ(loaded.LoadDetectedCache(folder), std::nullopt);
    ASSERT_EQ(loaded.DetectedCount(), 2);
    EXPECT_EQ(loaded.Record(0), FullRecord());
    EXPECT_EQ(fs::file_size(folder / "tmp/Detected.dat.bak"), 2 * DetectedRecordBytes);

    loaded.ClearDetectedCache();
    ASSERT_TRUE(loaded.SaveDetectedCache(folder));
    EXPECT_EQ(fs::file_size(file), 0u) << "a save after a clear writes an empty file";
}

TEST_F(CacheFileFixture, AFailedBackupIsToldAndTheLoadGoesOn) {
    WriteRecords(Numbered(2));
    fs::create_directories(folder / "tmp/Detected.dat.bak/in-the-way");
    DetectedCache cache;
    EXPECT_EQ(cache.LoadDetectedCache(folder), "Could not make automatic backup of the Detected.dat file!");
    EXPECT_EQ(cache.DetectedCount(), 2);
    EXPECT_FALSE(fs::exists(folder / "tmp/Detected.dat.bak.partial"));
}

TEST(DetectedCacheRules, NameAndPathMatchIgnoringTheCaseOfAsciiLetters) {
    DetectedCache cache;
    cache.AddDetected(Record("notepad.exe", "C:\\Windows\\notepad.exe"));
    cache.AddDetected(Record("notepad.exe", "C:\\Other\\notepad.exe"));
    cache.AddDetected(Record("\xC3\xA9.exe", "/x/\xC3\xA9.exe"));
    EXPECT_EQ(cache.FindDetected("NOTEPAD.EXE", "c:\\windows\\NOTEPAD.EXE"), 0);
    EXPECT_EQ(cache.FindDetected("notepad.exe", "c:\\other\\notepad.exe"), 1);
    EXPECT_EQ(cache.FindDetected("notepad.exe", "c:\\third\\notepad.exe"), std::nullopt);
    EXPECT_EQ(cache.FindDetected("notepad.ex", "C:\\Windows\\notepad.exe"), std::nullopt);
    EXPECT_EQ(cache.FindDetected("\xC3\xA9.EXE", "/X/\xC3\xA9.exe"), 2);
    EXPECT_EQ(cache.FindDetected("\xC3\x89.exe", "/x/\xC3\x89.exe"), std::nullopt) << "only A to Z fold";
    // Blanks belong to a name: " notepad.exe " is another program.
    cache.AddDetected(Record(" notepad.exe ", "C:\\Windows\\ notepad.exe "));
    EXPECT_EQ(cache.FindDetected(" NOTEPAD.EXE ", "c:\\windows\\ notepad.exe "), 3);
    EXPECT_EQ(cache.FindDetected("notepad.exe", "C:\\Windows\\notepad.exe"), 0);

    cache.ClearDetectedCache();
    EXPECT_EQ(cache.FindDetected("notepad.exe", "c:\\other\\notepad.exe"), std::nullopt);
    EXPECT_EQ(cache.AddDetected(Record("a", "/a")), 0);
}

TEST(DetectedCacheRules, TheCacheHoldsTwoThousandRecords) {
    DetectedCache cache;
    for (int i = 0; i < DetectedCacheSlots; ++i)
        ASSERT_EQ(cache.AddDetected(Record("p", "/" + std::to_string(i))), i);
    EXPECT_EQ(cache.AddDetected(Record("p", "/full")), std::nullopt);
    EXPECT_EQ(cache.DetectedCount(), 2000);
}

TEST(DetectedCacheRules, ActivityCountsOnceWithinThreeSeconds) {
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
    cache.UpdateDetected(slot, 1, 900);
    cache.UpdateDetected(slot, 2, 300);
    cache.UpdateDetected(slot, 3, 600);
    EXPECT_EQ(cache.Record(slot).MemMaxKB, 900);
    EXPECT_EQ(cache.Record(slot).MemMinKB, 300);
    EXPECT_EQ(cache.Record(slot).LastDetected, 3);

    cache.ResetMemStats(slot);
    cache.UpdateDetected(slot, 4, 700);
    EXPECT_EQ(cache.Record(slot).MemMaxKB, 700);
    EXPECT_EQ(cache.Record(slot).MemMinKB, 0) << "the minimum stays 0 after a reset";
}

TEST(DetectedCacheRules, NetworkListsAppendCutAndClear) {
    DetectedCache cache;
    const int slot = *cache.AddDetected(Record("p", "/p"));
    cache.SetNetworkList(slot, &TDetectedProcData::TcpLocalPorts, "80|");
    cache.AppendNetworkList(slot, &TDetectedProcData::TcpLocalPorts, "443|");
    EXPECT_EQ(cache.Record(slot).TcpLocalPorts, "80|443|");
    // A list longer than its field ends after its last whole port, never in half a number.
    std::string ports;
    for (int port = 49152; ports.size() < 300; ++port) ports += std::to_string(port) + "|";
    const std::string whole = ports.substr(0, 252);  // 42 ports of six bytes each
    cache.AppendNetworkList(slot, &TDetectedProcData::UdpPorts, ports);
    EXPECT_EQ(cache.Record(slot).UdpPorts, whole);
    cache.SetNetworkList(slot, &TDetectedProcData::TcpRemotePorts, ports);
    EXPECT_EQ(cache.Record(slot).TcpRemotePorts, whole);
    cache.AppendNetworkList(slot, &TDetectedProcData::TcpLocalPorts, ports);
    EXPECT_EQ(cache.Record(slot).TcpLocalPorts, "80|443|" + ports.substr(0, 246));
    cache.ClearNetworkInfo();
    EXPECT_EQ(cache.Record(slot).TcpLocalPorts, "");
    EXPECT_EQ(cache.Record(slot).UdpPorts, "");
    EXPECT_EQ(cache.Record(slot).Name, "p");
}

}  // namespace
}  // namespace korvane
