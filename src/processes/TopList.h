#pragma once

#include <filesystem>
#include <string>

#include "common/DateTime.h"
#include "common/PictureFormat.h"
#include "common/Result.h"

namespace korvane {

// The figures of one top-process line.
struct TopListEntry {
    std::string PID;
    std::string Name;
    std::uint64_t WorkingSetBytes = 0;
    std::string Path;
    std::int64_t TotalPhysKB = 0;
    int LoadPercent = 0;
};

// csv/TopList_yyyymmdd.csv of the day of when.
std::filesystem::path TopListPath(const std::filesystem::path& programFolder, DateTime when);
std::string TopListHeader();
std::string FormatTopListLine(const TopListEntry& entry, DateTime now, const NumberSeparators& separators);
// Appends the line to the day's file, creating it with its header when it does not exist; of two
// writers that find it missing, only one writes the header.
Status AppendTopList(const std::filesystem::path& programFolder, const TopListEntry& entry, DateTime now,
                     const NumberSeparators& separators);

}  // namespace korvane
