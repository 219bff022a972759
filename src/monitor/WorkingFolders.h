#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace korvane {

// The folders the program creates under its data folder, in creation order.
inline constexpr const char* CreatedFolders[] = {"tmp", "csv", "log", "ext"};

// Creates the data folder and its missing working folders. A folder that cannot be created is
// told, one line each with the system's reason, since every later write into it fails for that
// reason; nothing when all are there.
std::optional<std::string> CreateWorkingFolders(const std::filesystem::path& dataFolder);

// Removes what writes cut short by a kill left in the data folder and its working folders.
// Only files older than ten minutes go, so a write of another instance under way is left alone.
void RemoveStaleTemporaryFiles(const std::filesystem::path& dataFolder);

// A checked-process list of 5000 records or more cannot have been written by the program:
// deleting it keeps the load at start from overrunning the list. True when it was deleted.
inline constexpr std::uintmax_t AVCheckFileLimitBytes = 5000 * 328;
bool DeleteOversizedAVCheck(const std::filesystem::path& dataFolder);

}  // namespace korvane
