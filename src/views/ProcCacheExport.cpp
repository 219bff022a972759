/*
 * Writes the used slots of the process bar table as a CSV file in the program folder's csv
 * subfolder, named after a time stamp. ProcCachePath names the file, ProcCacheLines builds the
 * header and one line per slot, and ExportProcCache joins the two, passing a write failure on as a
 * failed result.
 */
#include "views/ProcCacheExport.h"

#include "common/CsvText.h"
#include "common/TextFile.h"
#include "common/TimeStampText.h"

namespace korvane {

std::filesystem::path ProcCachePath(const std::filesystem::path& programFolder, DateTime when) {
    return programFolder / "csv" / ("ProcCache_" + FormatDateTime("yyyymmdd_hhnnss", when) + ".csv");
}

std::vector<std::string> ProcCacheLines(const ProcessBarTable& bars) {
    std::vector<std::string> lines{
        "ROW;DETECTED;RUNNING;PID;IMAGE NAME;IMAGE PATH;MEMORY USAGE [KB];MAX MEMORY USAGE [KB]"};
    // Numbering counts every used slot from 1, the same way LayOutProcessBars counts Slot, so a
    // row number matches a graph item's slot.
    int slot = 0;
    for (const TProcessBar& bar : bars.UsedSlots()) {
        ++slot;
        std::string line = std::to_string(slot);
        // Only the name and path go through CsvField; the time stamp, state and numbers are joined
        // as they are produced.
        for (const std::string& field :
             {TimeStampText(bar.DetectedAt), std::string(bar.Active ? "Running" : "Stopped"),
              std::to_string(bar.PID), CsvField(TextOf(bar.Name)), CsvField(TextOf(bar.PathHint)),
              std::to_string(bar.CurrentKB), std::to_string(bar.MaxKB)}) {
            line += CsvSeparator;
            line += field;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

Result<std::filesystem::path> ExportProcCache(const std::filesystem::path& programFolder,
                                              const ProcessBarTable& bars, DateTime now) {
    auto path = ProcCachePath(programFolder, now);
    // On a failed write the error is passed on and no path is returned.
    if (const Status written = WriteLinesCrlf(path, ProcCacheLines(bars)); !written)
        return Result<std::filesystem::path>::Failure(written.Error);
    return path;
}

}  // namespace korvane
