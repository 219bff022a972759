#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "processes/ProcessList.h"
#include "ui/CommonTexts.h"

namespace korvane {

// Which row actions apply to a row; an action that returns nothing does nothing for that row.
// Kill: the row's PID, unless it is the idle or the system process.
std::optional<ProcessId> KillablePID(const ProcessListRow& row, const SystemProcesses& system);
// Scan: the trimmed image path of a real file of a process other than the idle or system one.
std::optional<std::string> ScanTarget(const ProcessListRow& row, const SystemProcesses& system);
// Process folder: the folder of the row's image path, when it is a real file path.
std::optional<std::string> FolderTarget(const ProcessListRow& row);
// Properties: the trimmed image path, when it is a real file path.
std::optional<std::string> PropertiesTarget(const ProcessListRow& row);
// Virlog: the row's scan log in the log folder; the log folder itself when the row has none.
std::filesystem::path VirlogTarget(const std::filesystem::path& programFolder, const ProcessListRow& row);

// The hint of the known count: what counts as known on this system.
std::string KnownCountHint(const SystemProcesses& system);

// The window caption after a refresh.
std::string SnapshotCaption(std::size_t rowCount);
// The main window's status line after the memory scan was asked for.
std::string MemoryScanStatusText(bool started);

}  // namespace korvane
