/*
 * Keeps the list of image paths the antivirus has checked, as fixed-size records in
 * tmp/AVCheck.dat plus a text file of SHA-256 fingerprints for the marked paths. slots_,
 * fingerprints_ and index_ grow together: a path's lowercased key in index_ gives one slot number
 * into both vectors. RegisterAVCheck adds unmarked slots, MarkAVCheck marks them with a log file,
 * time and fingerprint, and PinFingerprints later fills fingerprints that were missing at marking.
 * LookUpAVCheck answers only for marked slots, and a stored fingerprint that differs from the
 * current one voids the mark. LoadAVCheck reads the records before the fingerprints, because
 * fingerprint lines find their slots through index_.
 */
#include "antivirus/AVCheckList.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "common/AsciiCase.h"
#include "common/PlainText.h"
#include "common/Sha256.h"
#include "common/ShortString.h"
#include "common/TextFile.h"

namespace korvane {
namespace {

// After the image path field come a flag byte, the 8-byte time and a length byte followed by the
// log file name; the bytes between flag and time stay zero.
constexpr std::size_t CheckedOffset = 256;
constexpr std::size_t CheckedAtOffset = 264;
constexpr std::size_t VirlogOffset = 272;
// A line of tmp/AVCheckFingerprints.dat at its longest: the digest, a tab and a record's path.
constexpr std::size_t FingerprintLineBytes = 64 + 1 + ShortStringFieldBytes;

std::filesystem::path AVCheckFile(const std::filesystem::path& programFolder) {
    return programFolder / "tmp" / "AVCheck.dat";
}

}  // namespace

void EncodeAVCheckRecord(const TAVCheckRecord& record, std::span<std::uint8_t, AVCheckRecordBytes> bytes) {
    // Zeroing first keeps the gaps and the unused tail of the name at zero, so equal records
    // always encode to equal bytes.
    std::ranges::fill(bytes, std::uint8_t{0});
    WriteShortString(bytes.subspan<0, ShortStringFieldBytes>(), record.ImagePath);
    bytes[CheckedOffset] = record.Checked ? 1 : 0;
    // The DateTime's bit pattern is stored low byte first, so a NaN or any other value comes back
    // bit for bit.
    const auto time = std::bit_cast<std::uint64_t>(record.CheckedAt);
    for (std::size_t i = 0; i < 8; ++i)
        bytes[CheckedAtOffset + i] = static_cast<std::uint8_t>(time >> (8 * i));
    // The log name is cut to at most VirlogFileMaxBytes, and its length goes in the one byte
    // before it.
    const std::string_view virlog = CutUtf8(record.VirlogFile, VirlogFileMaxBytes);
    bytes[VirlogOffset] = static_cast<std::uint8_t>(virlog.size());
    std::ranges::copy(virlog, bytes.begin() + VirlogOffset + 1);
}

TAVCheckRecord DecodeAVCheckRecord(std::span<const std::uint8_t, AVCheckRecordBytes> bytes) {
    TAVCheckRecord record;
    record.ImagePath = ReadShortString(bytes.subspan<0, ShortStringFieldBytes>());
    record.Checked = bytes[CheckedOffset] != 0;
    std::uint64_t time = 0;
    for (std::size_t i = 0; i < 8; ++i) time |= std::uint64_t{bytes[CheckedAtOffset + i]} << (8 * i);
    record.CheckedAt = std::bit_cast<DateTime>(time);
    // A damaged length byte is clamped to the most the encoder writes.
    const std::size_t length = std::min<std::size_t>(bytes[VirlogOffset], VirlogFileMaxBytes);
    const auto virlog = bytes.begin() + VirlogOffset + 1;
    record.VirlogFile.assign(virlog, virlog + static_cast<std::ptrdiff_t>(length));
    return record;
}

// The path is cut as stored paths are cut, then ASCII-lowercased into room, so look-ups ignore
// case and a long path finds its cut form; the view lives only as long as room.
std::string_view AVCheckList::Key(std::string_view path, KeyRoom& room) {
    const std::string_view cut = CutUtf8(path, ShortStringFieldBytes - 1);
    return {room.data(), static_cast<std::size_t>(CopyAsciiLower(cut, room.data()) - room.data())};
}

// A registered but unmarked path counts as not found.
const TAVCheckRecord* AVCheckList::FindMarked(std::string_view path) const {
    KeyRoom room;
    const auto found = index_.find(Key(path, room));
    if (found == index_.end() || !slots_[found->second].Checked) return nullptr;
    return &slots_[found->second];
}

void AVCheckList::RegisterAVCheck(const std::string& path) {
    // Empty paths and registrations past AVCheckSlotCount are dropped; a path already present
    // keeps its slot and mark.
    if (path.empty() || slots_.size() >= AVCheckSlotCount) return;
    KeyRoom room;
    const std::string_view key = Key(path, room);
    if (index_.contains(key)) return;
    // index_ gets its own copy of the key since room ends here; slots_.size() is read before
    // push_back, so it names the new slot.
    index_.emplace(std::string(key), slots_.size());
    slots_.push_back({.ImagePath = std::string(CutUtf8(path, ShortStringFieldBytes - 1))});
    fingerprints_.emplace_back();
}

void AVCheckList::MarkAVCheck(const std::string& path, const std::string& virlogFile, DateTime now,
                              const std::string& fingerprint) {
    KeyRoom room;
    // Blanks around the path are trimmed here, but not in RegisterAVCheck; an unregistered path is
    // ignored.
    const auto found = index_.find(Key(TrimBlanks(path), room));
    if (found == index_.end()) return;
    TAVCheckRecord& record = slots_[found->second];
    record.Checked = true;
    record.CheckedAt = now;
    record.VirlogFile = std::string(CutUtf8(virlogFile, VirlogFileMaxBytes));
    std::string& checked = fingerprints_[found->second];
    // Only a well-formed SHA-256 hex digest is kept; otherwise the slot is queued for
    // PinFingerprints, possibly more than once.
    checked = IsSha256Hex(fingerprint) ? fingerprint : std::string();
    if (checked.empty()) unpinned_.push_back(found->second);
}

void AVCheckList::PinFingerprints(
    const std::function<std::optional<std::string>(const std::string&)>& fingerprintOf) {
    // A slot leaves the queue once it is unmarked, already has a fingerprint, or fingerprintOf
    // gives a valid digest, which is then stored.
    std::erase_if(unpinned_, [&](std::size_t slot) {
        if (!slots_[slot].Checked || !fingerprints_[slot].empty()) return true;
        const std::optional<std::string> known = fingerprintOf(slots_[slot].ImagePath);
        if (!known || !IsSha256Hex(*known)) return false;
        fingerprints_[slot] = *known;
        return true;
    });
}

AVCheckLookup AVCheckList::LookUpAVCheck(const std::string& path,
                                         const std::optional<std::string>& currentFingerprint) const {
    const TAVCheckRecord* record = FindMarked(path);
    return record ? MarkedLookup(*record, currentFingerprint) : AVCheckLookup{};
}

AVCheckLookup AVCheckList::LookUpAVCheck(const std::string& path,
                                         const FingerprintLookup& fingerprints) const {
    const TAVCheckRecord* record = FindMarked(path);
    return record ? MarkedLookup(*record, fingerprints.FingerprintOf(path)) : AVCheckLookup{};
}

AVCheckLookup AVCheckList::MarkedLookup(const TAVCheckRecord& record,
                                        const std::optional<std::string>& currentFingerprint) const {
    // A mark holds for the content it was given for: another binary at the path is not checked.
    const std::string& checked = fingerprints_[static_cast<std::size_t>(&record - slots_.data())];
    // The mark is void only when both digests are known and differ; a missing current fingerprint
    // or a mark without one keeps it.
    if (!checked.empty() && currentFingerprint && *currentFingerprint != checked) return {};
    return {record.VirlogFile, FormatDateTime("yyyy.mm.dd hh:nn", record.CheckedAt)};
}

// Everything held is replaced; an unreadable file leaves the list empty and returns hold_'s
// message.
std::optional<std::string> AVCheckList::LoadAVCheck(const std::filesystem::path& programFolder) {
    slots_.clear();
    fingerprints_.clear();
    index_.clear();
    const StoredFileText read =
        ReadStoredFile(AVCheckFile(programFolder), AVCheckSlotCount * AVCheckRecordBytes);
    // hold_ learns the read result before any return, and SaveAVCheck asks the same hold_ whether
    // it may write.
    hold_.Loaded(read);
    if (read.State == StoredFileState::Unreadable) return hold_.Message();
    const auto* data = reinterpret_cast<const std::uint8_t*>(read.Bytes.data());
    // A trailing partial record is skipped, and at most AVCheckSlotCount slots are taken.
    for (std::size_t at = 0; at + AVCheckRecordBytes <= read.Bytes.size() && slots_.size() < AVCheckSlotCount;
         at += AVCheckRecordBytes) {
        TAVCheckRecord record = DecodeAVCheckRecord(
            std::span<const std::uint8_t, AVCheckRecordBytes>(data + at, AVCheckRecordBytes));
        // The file holds marked entries only: an unmarked record is damage, and taking it would
        // hide a marked record of the same path that follows it, which the next save then drops.
        if (!record.Checked || record.ImagePath.empty() || !IsPlausibleDateTime(record.CheckedAt)) continue;
        std::string key = AsciiLower(record.ImagePath);
        // Of records with the same lowercased path, the first valid one wins.
        if (index_.contains(key)) continue;
        index_.emplace(std::move(key), slots_.size());
        slots_.push_back(std::move(record));
        fingerprints_.emplace_back();
    }
    // Fingerprints come after index_ is complete, because their lines name slots by path.
    LoadFingerprints(programFolder);
    return std::nullopt;
}

std::filesystem::path AVCheckList::FingerprintsPath(const std::filesystem::path& programFolder) {
    return programFolder / "tmp" / "AVCheckFingerprints.dat";
}

void AVCheckList::LoadFingerprints(const std::filesystem::path& programFolder) {
    unpinned_.clear();
    const StoredFileText read =
        ReadStoredFile(FingerprintsPath(programFolder), AVCheckSlotCount * (FingerprintLineBytes + 2));
    fingerprintsHold_.Loaded(read);
    // A line that is no "fingerprint TAB path" is damage and loses only its own mark's fingerprint.
    for (const std::string& line : SplitLines(read.Bytes)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || !IsSha256Hex(std::string_view(line).substr(0, tab))) continue;
        // A line naming no loaded path is dropped; a later line for the same path overwrites an
        // earlier one.
        const auto found = index_.find(AsciiLower(line.substr(tab + 1)));
        if (found != index_.end()) fingerprints_[found->second] = line.substr(0, tab);
    }
    // Every slot still without a fingerprint is queued for PinFingerprints.
    for (std::size_t slot = 0; slot < slots_.size(); ++slot)
        if (fingerprints_[slot].empty()) unpinned_.push_back(slot);
}

Status AVCheckList::SaveFingerprints(const std::filesystem::path& programFolder) {
    if (Status may = fingerprintsHold_.MayWrite(FingerprintsPath(programFolder)); !may) return may;
    std::string bytes;
    for (std::size_t slot = 0; slot < slots_.size(); ++slot)
        if (slots_[slot].Checked && !fingerprints_[slot].empty())
            (((bytes += fingerprints_[slot]) += '\t') += PlainText(slots_[slot].ImagePath)) += '\n';
    return WriteFileAtomic(FingerprintsPath(programFolder), bytes);
}

Status AVCheckList::SaveAVCheck(const std::filesystem::path& programFolder) {
    if (Status may = hold_.MayWrite(AVCheckFile(programFolder)); !may) return may;
    std::string bytes;
    std::array<std::uint8_t, AVCheckRecordBytes> record;
    for (const TAVCheckRecord& slot : slots_) {
        // Registered but unmarked slots are not written, so a reload drops them.
        if (!slot.Checked) continue;
        EncodeAVCheckRecord(slot, record);
        bytes.append(record.begin(), record.end());
    }
    // The fingerprint file is written only after the records were, and the first failing Status is
    // returned.
    if (Status written = WriteFileAtomic(AVCheckFile(programFolder), bytes); !written) return written;
    return SaveFingerprints(programFolder);
}

}  // namespace korvane
