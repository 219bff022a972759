/*
 * Encodes, decodes and checks the fixed 5184-byte records of the detected-process file, and holds
 * them in memory as DetectedCache. Loading counts the plausible whole records of the file; when
 * all pass, it takes them and refreshes the backup. Otherwise it sets the file aside and loads the
 * backup, or the file's plausible records. In memory, slots_ keeps the records in detection order,
 * and index_ maps a normalised name-and-path key to the first slot holding it. Every change moves
 * revision_ on, and hold_ remembers a file that could not be read or moved so that saving leaves
 * it alone.
 */
#include "detection/DetectedCache.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <system_error>

#include "common/AsciiCase.h"
#include "common/PlainText.h"
#include "common/RecordBytes.h"
#include "common/ShortString.h"
#include "common/TextFile.h"
#include "common/Utf8Path.h"
#include "detection/EndpointLists.h"

namespace korvane {

namespace {

// Byte offsets inside one record; the name and path fields end at 513, and the bytes up to 520 are
// padding. The six network lists sit back to back from 560, so 560 + 6 × 256 = 2096, where the
// version data begins.
constexpr std::size_t NameOffset = 1;
constexpr std::size_t PathOffset = 257;
constexpr std::size_t FirstDetectedOffset = 520;
constexpr std::size_t LastDetectedOffset = 528;
constexpr std::size_t DetectedSizeOffset = 536;
constexpr std::size_t RecentlyActiveOffset = 544;
constexpr std::size_t ActivityIndexOffset = 548;
constexpr std::size_t MemMaxOffset = 552;
constexpr std::size_t MemMinOffset = 556;
constexpr std::size_t NetworkListsOffset = 560;
constexpr std::size_t VersionInfoOffset = 2096;

// DateTime counts days, so three seconds is 3/86400 of a day; ApplyActivityRule compares against
// it.
constexpr DateTime ActivitySpan = 3.0 / 86400.0;  // three seconds in days

// Fixed-size view of the short-string field at offset; offset + ShortStringFieldBytes must lie
// inside the record.
std::span<std::uint8_t, ShortStringFieldBytes> FieldAt(std::span<std::uint8_t, DetectedRecordBytes> bytes,
                                                       std::size_t offset) {
    return bytes.subspan(offset).first<ShortStringFieldBytes>();
}

std::span<const std::uint8_t, ShortStringFieldBytes> FieldAt(
    std::span<const std::uint8_t, DetectedRecordBytes> bytes, std::size_t offset) {
    return bytes.subspan(offset).first<ShortStringFieldBytes>();
}

bool PlausibleText(std::span<const std::uint8_t, ShortStringFieldBytes> field) {
    return IsPlainText(ReadShortString(field));
}

// The whole records of a file's bytes; a partial record at the end is no record.
std::string_view WholeRecords(std::string_view bytes) {
    // Drops the trailing partial record: 12000 bytes leave 12000 % 5184 = 1632 over, so 10368
    // bytes, two records, are kept.
    return bytes.substr(0, bytes.size() - bytes.size() % DetectedRecordBytes);
}

// index must be below records.size() / DetectedRecordBytes.
std::span<const std::uint8_t, DetectedRecordBytes> RecordAt(std::string_view records, std::size_t index) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(records.data()),
                                         records.size())
        .subspan(index * DetectedRecordBytes)
        .first<DetectedRecordBytes>();
}

// Counts only whole records; callers compare the count with the whole count to tell a clean file
// from a damaged one.
int CountPlausible(std::string_view records) {
    int plausible = 0;
    for (std::size_t i = 0; i < records.size() / DetectedRecordBytes; ++i)
        if (IsPlausibleDetectedRecord(RecordAt(records, i))) ++plausible;
    return plausible;
}

}  // namespace

void EncodeDetectedRecord(const TDetectedProcData& record,
                          std::span<std::uint8_t, DetectedRecordBytes> bytes) {
    // Zeroing first makes the padding and every string tail zero, so equal records always encode
    // to equal bytes.
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    bytes[0] = record.Free ? 1 : 0;
    WriteShortString(FieldAt(bytes, NameOffset), record.Name);
    WriteShortString(FieldAt(bytes, PathOffset), record.Path);
    PutDouble(bytes, FirstDetectedOffset, record.FirstDetected);
    PutDouble(bytes, LastDetectedOffset, record.LastDetected);
    PutLittleEndian(bytes, DetectedSizeOffset, record.DetectedSize);
    bytes[RecentlyActiveOffset] = record.RecentlyActive ? 1 : 0;
    PutLittleEndian(bytes, ActivityIndexOffset, record.ActivityIndex);
    PutLittleEndian(bytes, MemMaxOffset, record.MemMaxKB);
    PutLittleEndian(bytes, MemMinOffset, record.MemMinKB);
    // The lists go into consecutive fields in NetworkListOrder, which DecodeDetectedRecord and
    // IsPlausibleDetectedRecord walk the same way.
    for (std::size_t i = 0; i < NetworkListOrder.size(); ++i)
        WriteShortString(FieldAt(bytes, NetworkListsOffset + i * ShortStringFieldBytes),
                         record.*NetworkListOrder[i]);
    EncodeFileVersionData(record.VersionInfo, bytes.subspan(VersionInfoOffset).first<FileVersionDataBytes>());
}

TDetectedProcData DecodeDetectedRecord(std::span<const std::uint8_t, DetectedRecordBytes> bytes) {
    TDetectedProcData record;
    // Only a byte of exactly 1 reads as free; the plausibility check rejects every record whose
    // first byte is not 0.
    record.Free = bytes[0] == 1;
    record.Name = ReadShortString(FieldAt(bytes, NameOffset));
    record.Path = ReadShortString(FieldAt(bytes, PathOffset));
    record.FirstDetected = GetDouble(bytes, FirstDetectedOffset);
    record.LastDetected = GetDouble(bytes, LastDetectedOffset);
    record.DetectedSize = GetLittleEndian<std::int64_t>(bytes, DetectedSizeOffset);
    record.RecentlyActive = bytes[RecentlyActiveOffset] != 0;
    record.ActivityIndex = GetLittleEndian<std::int32_t>(bytes, ActivityIndexOffset);
    record.MemMaxKB = GetLittleEndian<std::int32_t>(bytes, MemMaxOffset);
    record.MemMinKB = GetLittleEndian<std::int32_t>(bytes, MemMinOffset);
    for (std::size_t i = 0; i < NetworkListOrder.size(); ++i)
        record.*NetworkListOrder[i] =
            ReadShortString(FieldAt(bytes, NetworkListsOffset + i * ShortStringFieldBytes));
    record.VersionInfo =
        DecodeFileVersionData(bytes.subspan(VersionInfoOffset).first<FileVersionDataBytes>());
    return record;
}

bool IsPlausibleDetectedRecord(std::span<const std::uint8_t, DetectedRecordBytes> bytes) {
    // The cheap single-byte checks come first; the record is decoded only after every text field
    // has passed.
    if (bytes[0] != 0 || bytes[RecentlyActiveOffset] > 1 || bytes[VersionInfoOffset + 3080] > 1) return false;
    for (const std::size_t offset : {NameOffset, PathOffset}) {
        const auto field = FieldAt(bytes, offset);
        if (!PlausibleText(field) || TrimBlanks(ReadShortString(field)).empty()) return false;
    }
    for (std::size_t i = 0; i < NetworkListOrder.size(); ++i)
        if (!PlausibleText(FieldAt(bytes, NetworkListsOffset + i * ShortStringFieldBytes))) return false;
    // The leading fields of the version data are short strings laid out back to back, one for each
    // entry of VersionFieldOrder.
    for (std::size_t i = 0; i < VersionFieldOrder.size(); ++i)
        if (!PlausibleText(FieldAt(bytes, VersionInfoOffset + i * ShortStringFieldBytes))) return false;
    const TDetectedProcData record = DecodeDetectedRecord(bytes);
    return IsPlausibleDateTime(record.FirstDetected) && IsPlausibleDateTime(record.LastDetected) &&
           IsPlausibleDateTime(record.VersionInfo.ArchivedAt) && record.DetectedSize >= 0 &&
           record.ActivityIndex >= 0 && record.MemMaxKB >= 0 && record.MemMinKB >= 0;
}

std::string StoredRecordText(std::string_view text) {
    // Makes the text plain first, then cuts it to 255 bytes, so the cut cannot land on a byte that
    // PlainText later changes.
    return std::string(CutUtf8(PlainText(text), ShortStringFieldBytes - 1));
}

DetectedCache::DetectedCache() = default;

std::filesystem::path DetectedCache::FilePath(const std::filesystem::path& programFolder) {
    return programFolder / "tmp" / "Detected.dat";
}

std::filesystem::path DetectedCache::BackupPath(const std::filesystem::path& programFolder) {
    return programFolder / "tmp" / "Detected.dat.bak";
}

std::filesystem::path DetectedCache::DamagedPath(const std::filesystem::path& programFolder) {
    return programFolder / "tmp" / "Detected.dat.damaged";
}

// Worked example: name "Foo.exe" with path "C:\App\Foo.exe" gives "7:foo.exec:\app\foo.exe". Both
// parts are at most 255 bytes, so the length takes at most 3 digits and the key at most 514 of the
// room's 516 bytes. The result points into room and is valid only while room lives.
std::string_view DetectedCache::Key(std::string_view name, std::string_view path, KeyRoom& room) {
    // Short printable ASCII, which most names and paths are, is stored as it is: the look-up that
    // every process of every pass makes needs no copy to find that out.
    const auto stored = [](std::string_view text, std::string& copy) -> std::string_view {
        const bool asItIs =
            text.size() < ShortStringFieldBytes &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
        if (asItIs) return text;
        copy = StoredRecordText(text);
        return copy;
    };
    std::string nameCopy;
    std::string pathCopy;
    // Trimming comes after storing, so the key matches the trimmed form of what a record actually
    // holds.
    const std::string_view keyName = TrimBlanks(stored(name, nameCopy));
    const std::string_view keyPath = TrimBlanks(stored(path, pathCopy));
    // The name's length first, so no name and path can be mistaken for another pair.
    char* const begin = room.data();
    char* end = std::to_chars(begin, begin + 3, keyName.size()).ptr;
    *end++ = ':';
    end = CopyAsciiLower(keyName, end);
    end = CopyAsciiLower(keyPath, end);
    return {begin, static_cast<std::size_t>(end - begin)};
}

void DetectedCache::ClearDetectedCache() {
    // A full cache's records are let go, not kept as empty slots: most runs never fill it again.
    slots_ = {};
    // Clearing moves revision_ on too, so an emptied cache counts as changed.
    count_ = 0;
    index_.clear();
    ++revision_;
}

void DetectedCache::Take(TDetectedProcData record) {
    record.Free = false;
    // The first of two equal records is the one a look-up finds, as a walk from slot 0 would.
    KeyRoom room;
    // The slot is count_ because slots_ grows in step with it; emplace leaves an existing key's
    // slot unchanged.
    index_.emplace(Key(record.Name, record.Path, room), count_);
    slots_.push_back(std::move(record));
    ++count_;
    ++revision_;
}

void DetectedCache::TakeRecords(std::string_view records) {
    // Stops at 2000 records; implausible records are skipped rather than stopping the load.
    for (std::size_t i = 0; i < records.size() / DetectedRecordBytes && count_ < DetectedCacheSlots; ++i) {
        const auto bytes = RecordAt(records, i);
        if (IsPlausibleDetectedRecord(bytes)) Take(DecodeDetectedRecord(bytes));
    }
}

std::optional<std::string> DetectedCache::LoadDetectedCache(const std::filesystem::path& programFolder) {
    ClearDetectedCache();
    const StoredFileText read = ReadStoredFile(FilePath(programFolder), DetectedFileLimitBytes);
    hold_.Loaded(read);
    // A missing file leaves the cache empty and says nothing; an unreadable one is held, so no
    // later save writes over it.
    if (read.State == StoredFileState::Missing) return std::nullopt;
    if (read.State == StoredFileState::Unreadable) return hold_.Message();

    const std::string_view records = WholeRecords(read.Bytes);
    const int whole = static_cast<int>(records.size() / DetectedRecordBytes);
    const int plausible = CountPlausible(records);
    // Example: three whole records with one that fails gives LoadDamaged plausible 2 and whole 3.
    // A file with no whole record passes as clean, and the backup is then rewritten empty.
    if (plausible < whole) return LoadDamaged(programFolder, records, plausible, whole);
    TakeRecords(records);
    // Only a file that loaded cleanly replaces the backup, so a damaged one never spoils it.
    if (const Status backedUp = WriteFileAtomic(BackupPath(programFolder), records); !backedUp)
        return "Could not make automatic backup of the Detected.dat file! " + backedUp.Error;
    return std::nullopt;
}

// The backup is read but never rewritten here; it changes only after a clean load.
std::optional<std::string> DetectedCache::LoadDamaged(const std::filesystem::path& programFolder,
                                                      std::string_view records, int plausible, int whole) {
    const auto file = FilePath(programFolder);
    const auto damaged = DamagedPath(programFolder);
    const auto backupPath = BackupPath(programFolder);
    std::string message = Utf8FromPath(file) + " is damaged: " + std::to_string(whole - plausible) +
                          " of its " + std::to_string(whole) + " records are not valid. ";
    // When the move succeeds nothing is held, so the next save writes a fresh Detected.dat in its
    // place.
    if (const Status moved = RenameFile(file, damaged)) {
        message += "It is kept as " + Utf8FromPath(damaged.filename());
    } else {
        hold_.Hold(moved.Error);
        message += "It could not be set aside (" + moved.Error + ") and is kept as it is, not written over";
    }

    const StoredFileText backup = ReadStoredFile(backupPath, DetectedFileLimitBytes);
    const std::string_view backupRecords =
        backup.State == StoredFileState::Read ? WholeRecords(backup.Bytes) : std::string_view();
    const auto backupWhole = static_cast<int>(backupRecords.size() / DetectedRecordBytes);
    // The backup is used only when it has at least one whole record and all of them pass; one bad
    // record sends the load back to the damaged file's plausible records.
    if (backupWhole > 0 && CountPlausible(backupRecords) == backupWhole) {
        TakeRecords(backupRecords);
        return message + "; the backup " + Utf8FromPath(backupPath.filename()) + " was loaded instead.";
    }
    TakeRecords(records);
    // count_ is the number actually taken from the damaged file, which is the plausible count up
    // to the 2000-slot limit.
    return message + "; its " + std::to_string(count_) + " valid records were loaded, since the backup " +
           Utf8FromPath(backupPath.filename()) + " could not be used.";
}

Status DetectedCache::SaveDetectedCache(const std::filesystem::path& programFolder) {
    // The hold is checked first, so a held file stops the save before anything is encoded.
    if (Status may = hold_.MayWrite(FilePath(programFolder)); !may) return may;
    return WriteRecords(FilePath(programFolder));
}

Status DetectedCache::WriteRecords(const std::filesystem::path& file) const {
    // With no records in use this writes an empty file.
    std::string out(static_cast<std::size_t>(count_) * DetectedRecordBytes, '\0');
    for (int slot = 0; slot < count_; ++slot) {
        const auto bytes = std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(out.data()), out.size())
                               .subspan(static_cast<std::size_t>(slot) * DetectedRecordBytes)
                               .first<DetectedRecordBytes>();
        EncodeDetectedRecord(slots_[static_cast<std::size_t>(slot)], bytes);
    }
    return WriteFileAtomic(file, out);
}

std::optional<int> DetectedCache::FindDetected(std::string_view name, std::string_view path) const {
    KeyRoom room;
    // The key is built the same way Take built it, so differences in case, surrounding blanks or
    // over-long text still find the record.
    const auto found = index_.find(Key(name, path, room));
    if (found == index_.end()) return std::nullopt;
    return found->second;
}

std::optional<int> DetectedCache::AddDetected(TDetectedProcData record) {
    // A full cache refuses the record instead of replacing one; callers must handle the empty
    // result.
    if (count_ >= DetectedCacheSlots) return std::nullopt;
    // Stored as the file holds it, so that what is in memory and what is read back agree.
    record.Name = StoredRecordText(record.Name);
    record.Path = StoredRecordText(record.Path);
    for (const auto list : NetworkListOrder) record.*list = StoredRecordText(record.*list);
    for (const auto field : VersionFieldOrder)
        record.VersionInfo.*field = StoredRecordText(record.VersionInfo.*field);
    // The new record's slot is the count before Take increments it.
    const int slot = count_;
    Take(std::move(record));
    return slot;
}

bool DetectedCache::InUse(int slot) const { return slot >= 0 && slot < count_; }

const TDetectedProcData& DetectedCache::Record(int slot) const {
    // Slots outside 0 .. count_ - 1 read free_, a default record whose Free is true.
    return InUse(slot) ? slots_[static_cast<std::size_t>(slot)] : free_;
}

void DetectedCache::UpdateDetected(int slot, DateTime now, std::int32_t workingSetKB) {
    if (!InUse(slot)) return;
    TDetectedProcData& record = slots_[static_cast<std::size_t>(slot)];
    // The maximum only rises and the minimum only falls; revision_ moves on even when neither
    // changes.
    record.LastDetected = now;
    if (record.MemMaxKB < workingSetKB) record.MemMaxKB = workingSetKB;
    if (workingSetKB < record.MemMinKB) record.MemMinKB = workingSetKB;
    ++revision_;
}

bool DetectedCache::ApplyActivityRule(int slot, DateTime now) {
    if (!InUse(slot)) return false;
    TDetectedProcData& record = slots_[static_cast<std::size_t>(slot)];
    // Example: seen at t, a call at t + 2 s finds it active, but one at exactly t + 3 s does not,
    // since the test is >=.
    if (now >= record.LastDetected + ActivitySpan) {
        if (record.RecentlyActive) ++revision_;
        record.RecentlyActive = false;
        return false;
    }
    if (!record.RecentlyActive) {
        record.RecentlyActive = true;
        // An activation is counted only when the record turns from inactive to active, and the
        // count stops at the largest int32.
        if (record.ActivityIndex < std::numeric_limits<std::int32_t>::max()) ++record.ActivityIndex;
        ++revision_;
    }
    return true;
}

void DetectedCache::ResetMemStats(int slot) {
    if (!InUse(slot)) return;
    TDetectedProcData& record = slots_[static_cast<std::size_t>(slot)];
    record.MemMinKB = 0;
    record.MemMaxKB = 0;
    ++revision_;
}

void DetectedCache::ClearNetworkInfo() {
    // slots_ holds only records in use, so no free slot is touched.
    for (TDetectedProcData& record : slots_)
        for (const auto list : NetworkListOrder) (record.*list).clear();
    ++revision_;
}

void DetectedCache::AppendNetworkList(int slot, std::string TDetectedProcData::*list, std::string_view text) {
    if (!InUse(slot)) return;
    std::string& value = slots_[static_cast<std::size_t>(slot)].*list;
    // The merge works on a copy, so the stored list changes only after the whole result has been
    // cut to whole entries and made plain.
    std::string merged = value;
    AddEndpointItems(merged, text);
    value = StoredRecordText(CutAtWholeEntry(merged, ShortStringFieldBytes - 1));
    ++revision_;
}

void DetectedCache::SetNetworkList(int slot, std::string TDetectedProcData::*list, std::string_view text) {
    if (!InUse(slot)) return;
    // Unlike AppendNetworkList this replaces the list; revision_ moves on even when the text is
    // unchanged.
    slots_[static_cast<std::size_t>(slot)].*list =
        StoredRecordText(CutAtWholeEntry(text, ShortStringFieldBytes - 1));
    ++revision_;
}

}  // namespace korvane
