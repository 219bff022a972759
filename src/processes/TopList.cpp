/*
 * Keeps one semicolon-separated file per day of top-process changes. TopListPath names the day's
 * file, TopListHeader and FormatTopListLine give its seven columns, and AppendTopList creates the
 * file with its header when needed before it appends one line.
 */
#include "processes/TopList.h"

#include "common/CsvText.h"
#include "common/TextFile.h"
#include "common/TimeStampText.h"

namespace korvane {

std::filesystem::path TopListPath(const std::filesystem::path& programFolder, DateTime when) {
    return programFolder / "csv" / ("TopList_" + FormatDateTime("yyyymmdd", when) + ".csv");
}

std::string TopListHeader() {
    return "DATE;PID;PROCESS IMAGE NAME;MEMORY WORKING SET SIZE[KB];PROC LOAD[%];FULL IMAGE PATH (if available);"
           "SYSTEM LOAD[%]";
}

std::string FormatTopListLine(const TopListEntry& entry, DateTime now, const NumberSeparators& separators) {
    // The process's share of physical memory in percent, or zero when the total is not positive.
    // Example: a 524288 KB working set on 8388608 KB gives 6.25.
    const double loadPercent = entry.TotalPhysKB > 0 ? static_cast<double>(entry.WorkingSetBytes) / 1024.0 /
                                                           static_cast<double>(entry.TotalPhysKB) * 100.0
                                                     : 0.0;
    // The working set here is cut to whole KB by integer division instead of being rounded as in
    // the list and export.
    return TimeStampText(now) + ";" + entry.PID + ";" + CsvField(entry.Name) + ";" +
           std::to_string(entry.WorkingSetBytes / 1024) + ";" + FormatFloat("0.00", loadPercent, separators) +
           ";" + CsvField(entry.Path) + ";" + std::to_string(entry.LoadPercent);
}

Status AppendTopList(const std::filesystem::path& programFolder, const TopListEntry& entry, DateTime now,
                     const NumberSeparators& separators) {
    const auto path = TopListPath(programFolder, now);
    // Two instances in one folder may both start the day's file: exactly one writes the header.
    if (const Result<bool> created = CreateLinesCrlfOnce(path, {TopListHeader()}); !created)
        return Status::Failure(created.Error());
    return AppendLinesCrlf(path, {FormatTopListLine(entry, now, separators)});
}

}  // namespace korvane
