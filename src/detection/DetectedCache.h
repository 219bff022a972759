#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/DateTime.h"
#include "common/Result.h"
#include "common/ShortString.h"
#include "common/StoredFileHold.h"
#include "common/StringKeyMap.h"
#include "processes/FileVersionData.h"

namespace korvane {

// One executable ever seen running, told apart by its image name and full path. The same 5184
// bytes in the file tmp/Detected.dat as in the older program's memory.
struct TDetectedProcData {
    bool Free = true;  // the slot holds no record
    std::string Name;
    std::string Path;
    DateTime FirstDetected = 0;
    DateTime LastDetected = 0;
    std::int64_t DetectedSize = 0;  // bytes at first sight, 0 when unreadable
    bool RecentlyActive = false;
    std::int32_t ActivityIndex = 0;
    std::int32_t MemMaxKB = 0;
    std::int32_t MemMinKB = 0;
    // Runs of ports or dotted addresses, each followed by "|".
    std::string TcpLocalPorts;
    std::string TcpRemotePorts;
    std::string TcpLocalIPs;
    std::string TcpRemoteIPs;
    std::string UdpPorts;
    std::string UdpIPs;
    TFileVersionData VersionInfo;
    bool operator==(const TDetectedProcData&) const = default;
};

inline constexpr std::size_t DetectedRecordBytes = 5184;
inline constexpr int DetectedCacheSlots = 2000;
// The program never writes more than a full cache; a longer file is read only this far.
inline constexpr std::size_t DetectedFileLimitBytes = DetectedRecordBytes * DetectedCacheSlots;

// Field by field at their offsets, little-endian; string tails and padding are written as zeros
// and never read.
void EncodeDetectedRecord(const TDetectedProcData& record,
                          std::span<std::uint8_t, DetectedRecordBytes> bytes);
TDetectedProcData DecodeDetectedRecord(std::span<const std::uint8_t, DetectedRecordBytes> bytes);
// Whether the bytes can be a record the program wrote: in use, a name and a path, every text plain
// (valid UTF-8, no control characters), flags 0 or 1, no negative count or size, dates between
// 1899-12-30 and the year 9999. Random or shifted bytes fail it.
bool IsPlausibleDetectedRecord(std::span<const std::uint8_t, DetectedRecordBytes> bytes);
// A text as a record stores it: plain, cut to 255 bytes without splitting a character.
std::string StoredRecordText(std::string_view text);

// The six network lists, in the order of the record.
inline constexpr std::array<std::string TDetectedProcData::*, 6> NetworkListOrder{
    &TDetectedProcData::TcpLocalPorts, &TDetectedProcData::TcpRemotePorts, &TDetectedProcData::TcpLocalIPs,
    &TDetectedProcData::TcpRemoteIPs,  &TDetectedProcData::UdpPorts,       &TDetectedProcData::UdpIPs};

// The detected-process cache: 2000 slots, the records in use always slots 0 .. DetectedCount - 1
// in detection order. Records are added one by one and only ever removed all together; memory is
// taken for the records in use only, since a record costs far more than most runs ever fill. The
// table is indexed by name and path, so a look-up costs the same with 2000 records as with one.
class DetectedCache {
public:
    DetectedCache();

    // Every slot free, DetectedCount 0.
    void ClearDetectedCache();
    // Fills the cache (after a clear) from tmp/Detected.dat, up to 2000 records, and gives the
    // message to show, if any. A file whose every record is plausible is copied to
    // tmp/Detected.dat.bak. A file with records that are not is set aside as
    // tmp/Detected.dat.damaged and the backup is loaded instead, or, when the backup cannot be
    // used, the plausible records of the damaged file. A missing file leaves the cache empty; one
    // that is there but cannot be read too, and it is never written over.
    std::optional<std::string> LoadDetectedCache(const std::filesystem::path& programFolder);
    // Rewrites tmp/Detected.dat with the records in use, replacing the old file in one step;
    // nothing while a file that could not be read is held.
    Status SaveDetectedCache(const std::filesystem::path& programFolder);
    // Writes the records in use to a file of the same form as tmp/Detected.dat.
    Status WriteRecords(const std::filesystem::path& file) const;

    // The first slot whose trimmed name and path equal these, ignoring the case of A to Z.
    std::optional<int> FindDetected(std::string_view name, std::string_view path) const;
    // Takes the record into slot DetectedCount (in use, names cut to 255 bytes) and gives that slot;
    // none when the cache is full.
    std::optional<int> AddDetected(TDetectedProcData record);
    // Seen again now with this working set: the last sighting and the memory extremes.
    void UpdateDetected(int slot, DateTime now, std::int32_t workingSetKB);
    // Whether the record counts as recently active now (seen within 3 seconds); counts an
    // activation when it was not before.
    bool ApplyActivityRule(int slot, DateTime now);
    void ResetMemStats(int slot);
    // Empties the six network lists of every slot.
    void ClearNetworkInfo();
    // Adds to one network list of a record the values of text it does not hold yet, by the
    // endpoint lists' substring rule: the instances of one executable share the record, and each
    // adds only what the others have not. A list longer than 255 bytes, set or added to, is cut
    // after its last whole entry.
    void AppendNetworkList(int slot, std::string TDetectedProcData::*list, std::string_view text);
    void SetNetworkList(int slot, std::string TDetectedProcData::*list, std::string_view text);

    int DetectedCount() const { return count_; }
    // A slot not in use (a list row kept from before a clear) reads as a free record, and the calls
    // that change a record leave it alone.
    const TDetectedProcData& Record(int slot) const;
    // Moves on with every change, so a writer can tell whether the cache changed since it saved.
    std::uint64_t Revision() const { return revision_; }

    // Room for a key: its name and path are each cut to what a record holds.
    using KeyRoom = std::array<char, 4 + 2 * ShortStringFieldBytes>;
    // The index key of a name and a path as a record stores them, so a look-up with a text longer
    // than a record holds finds the record made from it; the processes that share a record have
    // the same key. Written into room.
    static std::string_view Key(std::string_view name, std::string_view path, KeyRoom& room);

    static std::filesystem::path FilePath(const std::filesystem::path& programFolder);
    static std::filesystem::path BackupPath(const std::filesystem::path& programFolder);
    static std::filesystem::path DamagedPath(const std::filesystem::path& programFolder);

private:
    void Take(TDetectedProcData record);
    // The plausible ones of these whole records, up to a full cache.
    void TakeRecords(std::string_view records);
    std::optional<std::string> LoadDamaged(const std::filesystem::path& programFolder, std::string_view bytes,
                                           int plausible, int whole);

    bool InUse(int slot) const;

    std::vector<TDetectedProcData> slots_;  // the records in use, grown as they are added
    TDetectedProcData free_;
    int count_ = 0;
    StringKeyMap<int> index_;
    std::uint64_t revision_ = 0;
    StoredFileHold hold_;
};

}  // namespace korvane
