#include "detection/DetectedCache.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <system_error>

#include "common/AsciiCase.h"
#include "common/RecordBytes.h"
#include "common/ShortString.h"
#include "common/TextFile.h"
#include "detection/EndpointLists.h"

namespace korvane {

namespace {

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

constexpr DateTime ActivitySpan = 3.0 / 86400.0;  // three seconds in days

std::span<std::uint8_t, ShortStringFieldBytes> FieldAt(std::span<std::uint8_t, DetectedRecordBytes> bytes,
                                                       std::size_t offset) {
    return bytes.subspan(offset).first<ShortStringFieldBytes>();
}

std::span<const std::uint8_t, ShortStringFieldBytes> FieldAt(
    std::span<const std::uint8_t, DetectedRecordBytes> bytes, std::size_t offset) {
    return bytes.subspan(offset).first<ShortStringFieldBytes>();
}

std::string Cut255(std::string_view text) { return std::string(CutUtf8(text, ShortStringFieldBytes - 1)); }

}  // namespace

void EncodeDetectedRecord(const TDetectedProcData& record,
                          std::span<std::uint8_t, DetectedRecordBytes> bytes) {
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
    for (std::size_t i = 0; i < NetworkListOrder.size(); ++i)
        WriteShortString(FieldAt(bytes, NetworkListsOffset + i * ShortStringFieldBytes),
                         record.*NetworkListOrder[i]);
    EncodeFileVersionData(record.VersionInfo, bytes.subspan(VersionInfoOffset).first<FileVersionDataBytes>());
}

TDetectedProcData DecodeDetectedRecord(std::span<const std::uint8_t, DetectedRecordBytes> bytes) {
    TDetectedProcData record;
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

DetectedCache::DetectedCache() : slots_(DetectedCacheSlots) {}

std::filesystem::path DetectedCache::FilePath(const std::filesystem::path& programFolder) {
    return programFolder / "tmp" / "Detected.dat";
}

std::filesystem::path DetectedCache::BackupPath(const std::filesystem::path& programFolder) {
    return programFolder / "tmp" / "Detected.dat.bak";
}

std::string DetectedCache::Key(std::string_view name, std::string_view path) {
    // The name's length first, so no name and path can be mistaken for another pair.
    return std::to_string(name.size()) + ':' + AsciiLower(name) + AsciiLower(path);
}

void DetectedCache::ClearDetectedCache() {
    std::fill(slots_.begin(), slots_.end(), TDetectedProcData{});
    count_ = 0;
    index_.clear();
    ++revision_;
}

void DetectedCache::Take(TDetectedProcData record) {
    record.Free = false;
    // The first of two equal records is the one a look-up finds, as a walk from slot 0 would.
    index_.emplace(Key(record.Name, record.Path), count_);
    slots_[static_cast<std::size_t>(count_++)] = std::move(record);
    ++revision_;
}

std::optional<std::string> DetectedCache::LoadDetectedCache(const std::filesystem::path& programFolder) {
    ClearDetectedCache();
    const auto file = FilePath(programFolder);
    std::optional<std::string> message;
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        // Copied beside the backup first and renamed over it, so an old backup is never half replaced.
        const auto backup = BackupPath(programFolder);
        auto partial = backup;
        partial += ".partial";
        std::filesystem::copy_file(file, partial, std::filesystem::copy_options::overwrite_existing, error);
        if (!error) std::filesystem::rename(partial, backup, error);
        if (error) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            message = "Could not make automatic backup of the Detected.dat file!";
        }
    }

    std::ifstream in(file, std::ios::binary);
    std::array<std::uint8_t, DetectedRecordBytes> bytes{};
    while (count_ < DetectedCacheSlots &&
           in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        TDetectedProcData record = DecodeDetectedRecord(bytes);
        if (TrimBlanks(record.Name).empty() || TrimBlanks(record.Path).empty()) continue;
        Take(std::move(record));
    }
    return message;
}

Status DetectedCache::SaveDetectedCache(const std::filesystem::path& programFolder) const {
    std::string out(static_cast<std::size_t>(count_) * DetectedRecordBytes, '\0');
    for (int slot = 0; slot < count_; ++slot) {
        const auto bytes = std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(out.data()), out.size())
                               .subspan(static_cast<std::size_t>(slot) * DetectedRecordBytes)
                               .first<DetectedRecordBytes>();
        EncodeDetectedRecord(slots_[static_cast<std::size_t>(slot)], bytes);
    }
    return WriteFileAtomic(FilePath(programFolder), out);
}

std::optional<int> DetectedCache::FindDetected(std::string_view name, std::string_view path) const {
    const auto found = index_.find(Key(name, path));
    if (found == index_.end()) return std::nullopt;
    return found->second;
}

std::optional<int> DetectedCache::AddDetected(TDetectedProcData record) {
    if (count_ >= DetectedCacheSlots) return std::nullopt;
    record.Name = Cut255(record.Name);
    record.Path = Cut255(record.Path);
    const int slot = count_;
    Take(std::move(record));
    return slot;
}

void DetectedCache::UpdateDetected(int slot, DateTime now, std::int32_t workingSetKB) {
    TDetectedProcData& record = slots_[static_cast<std::size_t>(slot)];
    record.LastDetected = now;
    if (record.MemMaxKB < workingSetKB) record.MemMaxKB = workingSetKB;
    if (workingSetKB < record.MemMinKB) record.MemMinKB = workingSetKB;
    ++revision_;
}

bool DetectedCache::ApplyActivityRule(int slot, DateTime now) {
    TDetectedProcData& record = slots_[static_cast<std::size_t>(slot)];
    if (now >= record.LastDetected + ActivitySpan) {
        if (record.RecentlyActive) ++revision_;
        record.RecentlyActive = false;
        return false;
    }
    if (!record.RecentlyActive) {
        record.RecentlyActive = true;
        if (record.ActivityIndex < std::numeric_limits<std::int32_t>::max()) ++record.ActivityIndex;
        ++revision_;
    }
    return true;
}

void DetectedCache::ResetMemStats(int slot) {
    TDetectedProcData& record = slots_[static_cast<std::size_t>(slot)];
    record.MemMinKB = 0;
    record.MemMaxKB = 0;
    ++revision_;
}

void DetectedCache::ClearNetworkInfo() {
    for (TDetectedProcData& record : slots_)
        for (const auto list : NetworkListOrder) (record.*list).clear();
    ++revision_;
}

void DetectedCache::AppendNetworkList(int slot, std::string TDetectedProcData::*list, std::string_view text) {
    std::string& value = slots_[static_cast<std::size_t>(slot)].*list;
    std::string merged = value;
    AddEndpointItems(merged, text);
    value = std::string(CutAtWholeEntry(merged, ShortStringFieldBytes - 1));
    ++revision_;
}

void DetectedCache::SetNetworkList(int slot, std::string TDetectedProcData::*list, std::string_view text) {
    slots_[static_cast<std::size_t>(slot)].*list =
        std::string(CutAtWholeEntry(text, ShortStringFieldBytes - 1));
    ++revision_;
}

}  // namespace korvane
