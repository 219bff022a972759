#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Result.h"
#include "processes/ProcessBars.h"

namespace korvane {

// csv/ProcCache_yyyymmdd_hhnnss.csv stamped with when.
std::filesystem::path ProcCachePath(const std::filesystem::path& programFolder, DateTime when);
// The header and one line per used slot, running or not, in slot order.
std::vector<std::string> ProcCacheLines(const ProcessBarTable& bars);
// Writes the lines to the file of now; the path written on success.
Result<std::filesystem::path> ExportProcCache(const std::filesystem::path& programFolder,
                                              const ProcessBarTable& bars, DateTime now);

}  // namespace korvane
