/*
 * Keeps the fingerprint records in a map keyed by path and stores them in tmp/Fingerprints.dat as
 * one tab-separated line each, closed by the line's length so that a damaged line loses only
 * itself. Load replaces the map from the file, and Take folds in each new fingerprint, giving a
 * change when the digest differs. Save rewrites the file whole with only the paths asked for, and
 * refuses while an unreadable file is held. revision_ rises with each load and each fingerprint
 * Take stores, so a caller can tell whether anything changed since it saved.
 */
#include "detection/FingerprintStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/PlainText.h"
#include "common/Sha256.h"
#include "common/ShortString.h"
#include "common/TextFile.h"

namespace korvane {
namespace {

constexpr char FieldEnd = '\t';
constexpr std::string_view RecordTag = "F1";
constexpr std::size_t TextLimitBytes = 255;
// The tag, the path, the stamp's four numbers, the digest, the version, the last change's five
// fields and the record's length.
constexpr std::size_t RecordFields = 14;

// A text field as the file holds it: no tab or line end can split the record.
std::string FieldText(std::string_view text) { return std::string(CutUtf8(PlainText(text), TextLimitBytes)); }

// Splits at every tab and keeps empty fields, so "a\t\tb" gives three fields and a line without a
// tab gives one; the empty change fields of a record therefore still count toward RecordFields.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        const std::size_t end = line.find(FieldEnd, at);
        fields.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return fields;
        at = end + 1;
    }
}

// Accepts only a field that is wholly a number: "12" gives 12, while "", "12x", " 12" or a value
// out of Number's range give nothing. For the unsigned fields from_chars also rejects "-1".
template <class Number>
std::optional<Number> NumberField(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A stored text is accepted only as FieldText could have written it: at most the byte limit and
// passing IsPlainText.
bool TextField(std::string_view text) { return text.size() <= TextLimitBytes && IsPlainText(text); }

// Seconds since the DateTime epoch: whole seconds keep a change's moment exact enough and plain.
std::string DateTimeField(DateTime at) { return std::to_string(std::llround(at * 86400.0)); }

}  // namespace

std::string PackageVersionChangeText(const ExecutableChange& change) {
    if (change.OldPackageVersion.empty() && change.NewPackageVersion.empty()) return {};
    // "unknown" fills a side only when the other is known: old empty, new "2.1" gives "package
    // version unknown -> 2.1".
    const auto version = [](const std::string& v) { return v.empty() ? std::string("unknown") : v; };
    return "package version " + version(change.OldPackageVersion) + " -> " +
           version(change.NewPackageVersion);
}

std::string FormatFingerprintRecord(const FingerprintRecord& record) {
    std::string line(RecordTag);
    // Each field appends a tab and then its text, so the tag leads the line with no tab before it.
    const auto field = [&line](const std::string& text) { (line += FieldEnd) += text; };
    // Path and version texts pass through FieldText, which keeps out tabs and line ends and cuts
    // them to the 255 bytes the parser checks.
    field(FieldText(record.Path));
    field(std::to_string(record.Stamp.SizeBytes));
    field(std::to_string(record.Stamp.ModifiedNs));
    field(std::to_string(record.Stamp.Inode));
    field(std::to_string(record.Stamp.Device));
    field(record.Sha256);
    field(FieldText(record.PackageVersion));
    if (const auto& change = record.LastChange) {
        field(change->OldSha256);
        field(change->NewSha256);
        field(FieldText(change->OldPackageVersion));
        field(FieldText(change->NewPackageVersion));
        field(DateTimeField(change->ChangedAt));
    } else {
        // Five empty fields keep the count at 14 with or without a change; the parser tells the
        // two apart by the old digest's field.
        for (int i = 0; i < 5; ++i) field("");
    }
    // The record's length ends it, so a line cut short or run into another is told from a whole one.
    field(std::to_string(line.size()));
    return line;
}

std::optional<FingerprintRecord> ParseFingerprintRecord(std::string_view line) {
    const std::vector<std::string_view> fields = SplitFields(line);
    // A wrong count or tag rejects a line of another form or two records run together.
    if (fields.size() != RecordFields || fields[0] != RecordTag) return std::nullopt;
    const auto length = NumberField<std::size_t>(fields.back());
    // A line cut inside its last field ("80" left as "8") or with text added after it no longer
    // matches its length.
    if (!length || *length != line.size() - fields.back().size() - 1) return std::nullopt;
    FingerprintRecord record;
    const auto size = NumberField<std::uint64_t>(fields[2]);
    const auto modified = NumberField<std::int64_t>(fields[3]);
    const auto inode = NumberField<std::uint64_t>(fields[4]);
    const auto device = NumberField<std::uint64_t>(fields[5]);
    if (!size || !modified || !inode || !device) return std::nullopt;
    // A record must name a path, and its digest must be SHA-256 hex.
    if (fields[1].empty() || !TextField(fields[1]) || !IsSha256Hex(fields[6]) || !TextField(fields[7]))
        return std::nullopt;
    record.Path = fields[1];
    record.Stamp = {*size, *modified, *inode, *device};
    record.Sha256 = fields[6];
    record.PackageVersion = fields[7];
    // An empty old digest marks a record with no change; then the other four change fields must
    // also be empty, as FormatFingerprintRecord writes them.
    const bool changed = !fields[8].empty();
    if (changed) {
        const auto seconds = NumberField<std::int64_t>(fields[12]);
        if (!IsSha256Hex(fields[8]) || !IsSha256Hex(fields[9]) || !TextField(fields[10]) ||
            !TextField(fields[11]) || !seconds)
            return std::nullopt;
        // Whole seconds back to days: 86400 gives 1.0, 43200 gives 0.5.
        const DateTime at = static_cast<DateTime>(*seconds) / 86400.0;
        if (!IsPlausibleDateTime(at)) return std::nullopt;
        // The change takes the record's path, so the file holds the path only once per line.
        record.LastChange = ExecutableChange{record.Path,
                                             std::string(fields[8]),
                                             std::string(fields[9]),
                                             std::string(fields[10]),
                                             std::string(fields[11]),
                                             at};
    } else if (!(fields[9].empty() && fields[10].empty() && fields[11].empty() && fields[12].empty())) {
        return std::nullopt;
    }
    return record;
}

std::filesystem::path FingerprintStore::FilePath(const std::filesystem::path& programFolder) {
    return programFolder / "tmp" / "Fingerprints.dat";
}

std::optional<std::string> FingerprintStore::Load(const std::filesystem::path& programFolder) {
    records_.clear();
    // Load replaces every record, so the revision moves even when the file is missing or empty.
    ++revision_;
    const StoredFileText read = ReadStoredFile(FilePath(programFolder), FingerprintFileLimitBytes);
    // The hold remembers what was read, so Save can refuse to write over a file that was there but
    // could not be read.
    hold_.Loaded(read);
    if (read.State == StoredFileState::Unreadable) return hold_.Message();
    // Lines past the record limit are dropped, and a line that fails to parse loses only itself; a
    // path seen twice keeps its first record, since try_emplace leaves an existing key alone.
    for (const std::string& line : SplitLines(read.Bytes)) {
        if (records_.size() >= FingerprintStoreLimit) break;
        if (std::optional<FingerprintRecord> record = ParseFingerprintRecord(line))
            records_.try_emplace(record->Path, std::move(*record));
    }
    return std::nullopt;
}

Status FingerprintStore::Save(const std::filesystem::path& programFolder,
                              const std::vector<std::string>& keep) {
    if (Status may = hold_.MayWrite(FilePath(programFolder)); !may) return may;
    std::vector<const FingerprintRecord*> kept;
    for (const std::string& path : keep)
        if (const FingerprintRecord* record = Find(path)) kept.push_back(record);
    // Sorted by path and without duplicates, so a path listed twice in keep is written once and
    // the file's order does not follow the map's.
    std::ranges::sort(kept, {}, &FingerprintRecord::Path);
    // std::unique, not the ranges form: clang's fuzz build cannot use libstdc++ 12's subrange.
    kept.erase(std::unique(
                   kept.begin(), kept.end(),
                   [](const FingerprintRecord* a, const FingerprintRecord* b) { return a->Path == b->Path; }),
               kept.end());
    std::string bytes;
    for (const FingerprintRecord* record : kept) (bytes += FormatFingerprintRecord(*record)) += '\n';
    // The text replaces the file whole, so a path left out of keep loses its line on disk while
    // its record stays in the map.
    return WriteFileAtomic(FilePath(programFolder), bytes);
}

const FingerprintRecord* FingerprintStore::Find(std::string_view path) const {
    // The map's keys are std::string, so the view is copied for the look-up.
    const auto found = records_.find(std::string(path));
    return found == records_.end() ? nullptr : &found->second;
}

std::optional<std::string> FingerprintStore::FingerprintOf(const std::string& path) const {
    const FingerprintRecord* record = Find(path);
    if (!record) return std::nullopt;
    return record->Sha256;
}

std::optional<ExecutableChange> FingerprintStore::Take(const std::string& path, const FileStamp& stamp,
                                                       const std::string& sha256,
                                                       const std::string& packageVersion, DateTime now) {
    // The key goes through FieldText as the file would, so the path held now equals the one a
    // reload gives back.
    const std::string key = FieldText(path);
    const auto found = records_.find(key);
    if (found == records_.end()) {
        // At the limit a new path is not recorded and gives no change; paths already held still
        // take their fingerprints.
        if (records_.size() >= FingerprintStoreLimit) return std::nullopt;
        records_.emplace(key, FingerprintRecord{key, stamp, sha256, FieldText(packageVersion), std::nullopt});
        ++revision_;
        return std::nullopt;
    }
    FingerprintRecord& record = found->second;
    // The revision moves even when only the stamp is new, so the new stamp gets saved and a later
    // request can carry it.
    ++revision_;
    record.Stamp = stamp;
    if (record.Sha256 == sha256) return std::nullopt;
    // The old digest and version come from the record, the new ones from this call: digest a with
    // version 1.0 followed by b with 1.1 gives a -> b and 1.0 -> 1.1.
    ExecutableChange change{key, record.Sha256, sha256, record.PackageVersion, FieldText(packageVersion),
                            now};
    record.Sha256 = sha256;
    record.PackageVersion = change.NewPackageVersion;
    record.LastChange = change;
    // Collected until ClearUnreportedChanges empties the list.
    unreported_.push_back(change);
    return change;
}

std::vector<ExecutableChange> FingerprintStore::Changes() const {
    std::vector<ExecutableChange> changes;
    for (const auto& [path, record] : records_)
        if (record.LastChange) changes.push_back(*record.LastChange);
    // Newest first; changes at the same moment are ordered by path, so the list does not follow
    // the map's order.
    std::ranges::sort(changes, [](const ExecutableChange& a, const ExecutableChange& b) {
        return a.ChangedAt != b.ChangedAt ? a.ChangedAt > b.ChangedAt : a.Path < b.Path;
    });
    return changes;
}

}  // namespace korvane
