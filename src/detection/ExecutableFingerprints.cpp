/*
 * Drives fingerprinting from the window thread. Refresh hands the worker each cache record
 * detected since its last pass, and TakeReady turns the worker's results into store records,
 * logging and reporting each content change. Refresh then saves the store at most once a minute,
 * and only when the store's revision moved. savedRevision_ holds the revision last written, set by
 * Load and by each successful Save, so a difference means unsaved records.
 */
#include "detection/ExecutableFingerprints.h"

namespace korvane {
namespace {

constexpr DateTime SaveInterval = 60.0 / 86400.0;  // one minute in days

}  // namespace

std::string ExecutableChangedText(const ExecutableChange& change) {
    std::string text =
        "EXECUTABLE CHANGED: " + change.Path + " | SHA-256 " + change.OldSha256 + " -> " + change.NewSha256;
    // The versions are added only when at least one side is known; otherwise the line ends after
    // the digests.
    if (const std::string versions = PackageVersionChangeText(change); !versions.empty())
        text += " | " + versions;
    return text;
}

ExecutableFingerprints::ExecutableFingerprints(const DetectedCache& cache, FingerprintStore& store,
                                               FingerprintWorker& worker, Platform& platform, Clock& clock,
                                               DetectedEventLog& log, DetectionHost& host,
                                               std::filesystem::path programFolder)
    : cache_(cache),
      store_(store),
      worker_(worker),
      platform_(platform),
      clock_(clock),
      log_(log),
      host_(host),
      programFolder_(std::move(programFolder)) {}

std::optional<std::string> ExecutableFingerprints::Load() {
    auto message = store_.Load(programFolder_);
    savedRevision_ = store_.Revision();
    return message;
}

Status ExecutableFingerprints::Save() {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(cache_.DetectedCount()));
    // Only the paths the cache still holds are written, so records of executables gone from the
    // cache drop out of the file at this save.
    for (int slot = 0; slot < cache_.DetectedCount(); ++slot) paths.push_back(cache_.Record(slot).Path);
    const Status saved = store_.Save(programFolder_, paths);
    if (saved) savedRevision_ = store_.Revision();
    return saved;
}

std::optional<std::string> ExecutableFingerprints::Refresh() {
    const DateTime now = clock_.Now();
    for (int slot = 0; slot < cache_.DetectedCount(); ++slot) {
        const TDetectedProcData& record = cache_.Record(slot);
        // Records not detected again since the last pass are skipped; at the first pass seenSince_
        // is empty, so every record is asked for.
        if (seenSince_ && record.LastDetected <= *seenSince_) continue;
        const FingerprintRecord* known = store_.Find(record.Path);
        // The known stamp lets the worker finish without reading a file whose stamp has not moved.
        // A refused request (path already waiting, queue full) stores no archived version, and the
        // path is asked for again once its record is detected anew.
        if (!worker_.Request({record.Path, known ? std::optional(known->Stamp) : std::nullopt})) continue;
        // Only a path with no record yet keeps the archived version, which its first fingerprint
        // takes.
        if (!known && record.VersionInfo.Archived)
            archivedVersions_[record.Path] = record.VersionInfo.FileVersion;
    }
    seenSince_ = now;
    TakeReady();
    // Nothing is written when the revision equals the saved one, or less than a minute passed
    // since the last attempt. lastSave_ is set before saving, so a failed attempt also waits the
    // minute.
    if (store_.Revision() == savedRevision_ || (lastSave_ && now < *lastSave_ + SaveInterval))
        return std::nullopt;
    lastSave_ = now;
    // A failed write leaves the old file whole, and the next minute tries again; while the disk
    // stays full every minute fails the same way, so the user hears of it once.
    const Status saved = Save();
    const bool toldAlready = saveFailing_;
    saveFailing_ = !saved;
    if (saved || toldAlready) return std::nullopt;
    return "Could not save the executables' fingerprints: " + saved.Error;
}

void ExecutableFingerprints::TakeReady() {
    bool logged = false;
    for (const FileFingerprint& taken : worker_.TakeResults()) {
        const FingerprintRecord* known = store_.Find(taken.Path);
        std::string version;
        if (!known) {
            // A first fingerprint takes the version archived when it was requested, if any.
            if (const auto archived = archivedVersions_.find(taken.Path); archived != archivedVersions_.end())
                version = archived->second;
        } else if (known->Sha256 != taken.Sha256) {
            // Only a changed content asks the package database, so a start costs no look-up per file.
            if (const Result<VersionTexts> texts = platform_.ReadVersionInfo(taken.Path))
                version = texts.Value().FileVersion;
        } else {
            // The same content keeps the version already stored with it.
            version = known->PackageVersion;
        }
        // Erased on every branch, so the map holds only paths whose first fingerprint is still
        // awaited.
        archivedVersions_.erase(taken.Path);
        const std::optional<ExecutableChange> change =
            store_.Take(taken.Path, taken.Stamp, taken.Sha256, version, clock_.Now());
        // No change: a first record, the same content again, or a new path refused by a full
        // store.
        if (!change) continue;
        log_.Append(DetectedEventLog::EventLine(clock_.Now(), ExecutableChangedText(*change)));
        host_.ExecutableChanged(*change);
        logged = true;
    }
    // The host is told once for the whole batch, not once per line.
    if (logged) host_.EventLogGrew(true);
}

}  // namespace korvane
