#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "common/FingerprintLookup.h"
#include "common/PictureFormat.h"
#include "common/Result.h"
#include "detection/DetectedCache.h"
#include "platform/Platform.h"

namespace korvane {

inline constexpr int DetectedListColumns = 15;

enum class ColumnAlignment { Left, Centre, Right };

struct DetectedColumn {
    const char* Caption;
    ColumnAlignment Alignment;
    int Width;  // at creation; -1 for the list's default
};

// ROW, IMAGE NAME, FULL IMAGE PATH, the two sightings, activity, memory and the six network lists.
extern const std::array<DetectedColumn, DetectedListColumns> DetectedColumns;

// The four views of the list; each sets the widths of some columns (0 hides one).
enum class DetectedView { Full, Compact, Memory, Network };
// The widths the view gives; the columns it leaves as they are keep current's.
std::array<int, DetectedListColumns> ViewWidths(DetectedView view,
                                                const std::array<int, DetectedListColumns>& current);

// One row of the list: the record's slot and its fourteen texts after the ROW number.
struct DetectedRow {
    int Slot = 0;
    std::array<std::string, DetectedListColumns> Cells;
};

// What a rebuild of the list gives.
struct DetectedListFill {
    std::vector<DetectedRow> Rows;
    int ActiveCount = 0;
    std::string TimeStamp;
};

// Fills the rows from the cache, applying the activity rule to every record; maxActivityIndex is
// raised to the largest activity index met and never lowered.
DetectedListFill RebuildDetectedList(DetectedCache& cache, DateTime now, std::int32_t& maxActivityIndex);

// The order of two rows by column with its direction tag: ROW and the three number columns as
// integers, the others as texts ignoring the case of A to Z; -1 sorts ascending, 1 descending.
int CompareDetectedRows(const DetectedRow& a, const DetectedRow& b, int column, int tag);

std::string DetectedCaption(std::size_t rows);
std::string DetectedTotalHint();

// The details of a record as the details tab shows them.
struct DetectedDetails {
    std::string Name, Path, FirstDetected, LastDetected, RecentlyActive;
    int ActivityPosition = 0;
    std::string ActivityPercent;
    std::string MemMin, MemMax;
    std::array<std::string, 6>
        Network;  // TCP local IPs, local ports, remote IPs, remote ports, UDP IPs, ports
    std::string DetectedSize, CurrentSize, SizeChanged;
    VersionTexts Version;
    std::string QueryResult, StillExists, DataSource;
};

DetectedDetails MakeDetectedDetails(const DetectedRow& row, const TDetectedProcData& record,
                                    std::int32_t maxActivityIndex, Platform& platform,
                                    const NumberSeparators& separators);

// "1.23 GB | 1,263.45 MB | 1,293,773 KB (1,324,823,552 bytes)" for a working set in KB.
std::string MemoryAmountText(std::int64_t kb, const NumberSeparators& separators);
// "1.23 MB | 1,263.45 KB (1,293,773 bytes)" for a file size in bytes.
std::string FileSizeText(std::int64_t bytes, const NumberSeparators& separators);

// csv/DetectedList_yyyymmdd.csv of the day.
std::filesystem::path DetectedListPath(const std::filesystem::path& programFolder, DateTime now);
// Writes the day's list of every record in use, replacing the file in one step. The last column is
// the SHA-256 fingerprint of each executable's content, empty while it has not been taken.
Status ExportDetectedList(const DetectedCache& cache, Platform& platform,
                          const FingerprintLookup& fingerprints, const std::filesystem::path& programFolder,
                          DateTime now);

// The first line from index from whose text after its 26th character contains text, both
// compared lower-cased; none when no line does.
std::optional<int> SearchEventLog(const std::vector<std::string>& lines, std::string_view text, int from);

}  // namespace korvane
