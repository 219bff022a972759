#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/DateTime.h"
#include "common/FingerprintLookup.h"
#include "common/Result.h"
#include "common/StoredFileHold.h"
#include "platform/FileIo.h"

namespace korvane {

// An executable found with other content at a path already fingerprinted.
struct ExecutableChange {
    std::string Path;
    std::string OldSha256, NewSha256;
    // The package version the database gave for each content; empty where it knows none.
    std::string OldPackageVersion, NewPackageVersion;
    DateTime ChangedAt = 0;
    bool operator==(const ExecutableChange&) const = default;
};
// "package version a -> b", "unknown" for a side the database gave none; empty when neither is known.
std::string PackageVersionChangeText(const ExecutableChange& change);

// The fingerprint of one archived executable and the content's stamp it was taken from.
struct FingerprintRecord {
    std::string Path;
    FileStamp Stamp;
    std::string Sha256;
    std::string PackageVersion;
    // The last change seen at this path, kept so the detected-process window can list it.
    std::optional<ExecutableChange> LastChange;
    bool operator==(const FingerprintRecord&) const = default;
};

// One record as a line of tmp/Fingerprints.dat (without its end), and back; nothing when the line
// cannot be a record the program wrote.
std::string FormatFingerprintRecord(const FingerprintRecord& record);
std::optional<FingerprintRecord> ParseFingerprintRecord(std::string_view line);

// The most records the file holds: more paths than the detected-process cache ever has.
inline constexpr std::size_t FingerprintStoreLimit = 10000;
inline constexpr std::size_t FingerprintFileLimitBytes = 8 * 1024 * 1024;

// The fingerprints of the archived executables, kept beside the detected-process cache in
// tmp/Fingerprints.dat, one record a line. A damaged line loses only itself.
class FingerprintStore final : public FingerprintLookup {
public:
    // Replaces the records with the file's; a missing file leaves none, one that is there but
    // cannot be read too and is never written over: the message telling so is given.
    std::optional<std::string> Load(const std::filesystem::path& programFolder);
    // Rewrites the file whole with the records of the paths keep holds; nothing while a file
    // that could not be read is held.
    Status Save(const std::filesystem::path& programFolder, const std::vector<std::string>& keep);

    const FingerprintRecord* Find(std::string_view path) const;
    std::optional<std::string> FingerprintOf(const std::string& path) const override;
    // A fingerprint just taken. Gives the change when the path had another content's fingerprint;
    // the same content again (a new stamp of a file copied back, a second report) is no change.
    std::optional<ExecutableChange> Take(const std::string& path, const FileStamp& stamp,
                                         const std::string& sha256, const std::string& packageVersion,
                                         DateTime now);
    // Every path's last change, the newest first.
    std::vector<ExecutableChange> Changes() const;

    // The changes taken since the last warning report told them; none are kept between runs.
    const std::vector<ExecutableChange>& UnreportedChanges() const { return unreported_; }
    void ClearUnreportedChanges() { unreported_.clear(); }

    std::size_t Count() const { return records_.size(); }
    // Moves on with every change, so a writer can tell whether the store changed since it saved.
    std::uint64_t Revision() const { return revision_; }

    static std::filesystem::path FilePath(const std::filesystem::path& programFolder);

private:
    std::unordered_map<std::string, FingerprintRecord> records_;
    std::vector<ExecutableChange> unreported_;
    std::uint64_t revision_ = 0;
    StoredFileHold hold_;
};

}  // namespace korvane
