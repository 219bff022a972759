/*
 * Builds the texts shown for fingerprints from the store: one executable's digest and last change,
 * and one line per changed executable, newest first, each led by its change time.
 */
#include "detection/FingerprintTexts.h"

#include "common/TimeStampText.h"
#include "detection/ExecutableFingerprints.h"

namespace korvane {

FingerprintDetails FingerprintDetailsOf(const FingerprintStore& store, const std::string& path) {
    const FingerprintRecord* record = store.Find(path);
    // A path with no record shows a note in place of a digest, and no change line.
    if (!record) return {"Not taken yet", ""};
    FingerprintDetails details{record->Sha256, ""};
    if (const auto& change = record->LastChange)
        details.LastChange = "Changed " + TimeStampText(change->ChangedAt) + ", before: " + change->OldSha256;
    return details;
}

std::vector<std::string> ChangedExecutableLines(const FingerprintStore& store) {
    std::vector<std::string> lines;
    for (const ExecutableChange& change : store.Changes())
        lines.push_back(TimeStampText(change.ChangedAt) + " | " + ExecutableChangedText(change));
    return lines;
}

}  // namespace korvane
