#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/FingerprintLookup.h"
#include "common/Result.h"
#include "common/ShortString.h"
#include "common/StoredFileHold.h"
#include "common/StringKeyMap.h"
#include "processes/ProcessPassSeams.h"

namespace korvane {

inline constexpr std::size_t AVCheckRecordBytes = 328;
inline constexpr std::size_t AVCheckSlotCount = 5000;
inline constexpr std::size_t VirlogFileMaxBytes = 50;

// One executable of the checked-process list.
struct TAVCheckRecord {
    std::string ImagePath;  // up to 255 bytes
    bool Checked = false;
    DateTime CheckedAt = 0;
    std::string VirlogFile = "0";  // up to 50 bytes; "0" until the entry is marked
};

// The 328-byte record of tmp/AVCheck.dat: the path as a short string at 0, the checked flag at
// 256, the time as a little-endian double at 264 and the log name (length byte, 50 characters)
// at 272. The fill bytes are written as zeros and ignored when read.
void EncodeAVCheckRecord(const TAVCheckRecord& record, std::span<std::uint8_t, AVCheckRecordBytes> bytes);
TAVCheckRecord DecodeAVCheckRecord(std::span<const std::uint8_t, AVCheckRecordBytes> bytes);

// The executables seen running, each once whatever its letter case, and which of them were marked
// as checked after a scan: 5000 slots used from the first without gaps, never freed during a run.
class AVCheckList {
public:
    // Lists a path not listed yet; nothing when every slot is used.
    void RegisterAVCheck(const std::string& path);
    // Marks a listed path, blanks around it ignored, as checked now, by the scan log virlogFile (its first 50
    // bytes), for the content of that fingerprint (empty when none is known yet).
    void MarkAVCheck(const std::string& path, const std::string& virlogFile, DateTime now,
                     const std::string& fingerprint = {});
    // When ("yyyy.mm.dd hh:nn") and by which log a marked path was checked; empty otherwise, and
    // empty too when the path's current content (its fingerprint, where known) is not the one checked.
    AVCheckLookup LookUpAVCheck(const std::string& path,
                                const std::optional<std::string>& currentFingerprint = std::nullopt) const;
    // The same, with the current fingerprint asked of fingerprints only for a marked path: the
    // process list looks up every process of every pass, and few of them are marked.
    AVCheckLookup LookUpAVCheck(const std::string& path, const FingerprintLookup& fingerprints) const;
    // Gives the marks made before their content's fingerprint was known the fingerprint known now.
    void PinFingerprints(const std::function<std::optional<std::string>(const std::string&)>& fingerprintOf);

    // Reads the marked entries of programFolder/tmp/AVCheck.dat into the first slots; a missing
    // or unreadable file leaves the list empty; one that is there but cannot be read is never
    // written over, and the message telling so is given. A record that cannot be right (no path, a
    // time that is no date, a path listed before) is left out, so damage loses only itself.
    std::optional<std::string> LoadAVCheck(const std::filesystem::path& programFolder);
    // Rewrites the file whole with the marked entries in slot order; nothing while a file that
    // could not be read is held. The fingerprints of the marks are written beside it.
    Status SaveAVCheck(const std::filesystem::path& programFolder);

    static std::filesystem::path FingerprintsPath(const std::filesystem::path& programFolder);

    std::size_t Count() const { return slots_.size(); }
    const std::vector<TAVCheckRecord>& Slots() const { return slots_; }

private:
    // Room for a key: a path cut to what a record holds.
    using KeyRoom = std::array<char, ShortStringFieldBytes>;
    // The lower-cased path, cut to what a record holds, written into room.
    static std::string_view Key(std::string_view path, KeyRoom& room);
    // The marked record of the path; none when it is not listed or not marked.
    const TAVCheckRecord* FindMarked(std::string_view path) const;
    AVCheckLookup MarkedLookup(const TAVCheckRecord& record,
                               const std::optional<std::string>& currentFingerprint) const;
    // The fingerprints of tmp/AVCheckFingerprints.dat onto the marked slots of their paths.
    void LoadFingerprints(const std::filesystem::path& programFolder);
    Status SaveFingerprints(const std::filesystem::path& programFolder);

    std::vector<TAVCheckRecord> slots_;
    // Slot by slot, the SHA-256 of the content that was checked; empty when it was not known at
    // the mark. Kept beside the records, in tmp/AVCheckFingerprints.dat, so AVCheck.dat keeps its
    // layout.
    std::vector<std::string> fingerprints_;
    // Lower-cased path to its slot.
    StringKeyMap<std::size_t> index_;
    StoredFileHold hold_;
    StoredFileHold fingerprintsHold_;
    // Marked slots whose fingerprint was not known at the mark.
    std::vector<std::size_t> unpinned_;
};

}  // namespace korvane
