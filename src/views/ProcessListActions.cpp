/*
 * Decides, from one process list row, what each row action works on, and builds texts for the list
 * window. The target functions read only the row's cells and return nothing when an action does
 * not apply, so the window can stop on an empty result.
 */
#include "views/ProcessListActions.h"

#include "common/AsciiCase.h"
#include "common/Utf8Path.h"
#include "processes/PathText.h"
#include "views/KillRules.h"

namespace korvane {

std::optional<ProcessId> KillablePID(const ProcessListRow& row, const SystemProcesses& system) {
    const std::optional<ProcessId> pid = ParsePID(row.Cells[ProcessListPIDColumn]);
    // A PID cell that does not parse gives nothing, just as the idle or system PID does.
    if (!pid || IsSystemPID(*pid, system)) return std::nullopt;
    return pid;
}

std::optional<std::string> ScanTarget(const ProcessListRow& row, const SystemProcesses& system) {
    const std::optional<ProcessId> pid = ParsePID(row.Cells[ProcessListPIDColumn]);
    // Unlike KillablePID, an unparsable PID does not block the scan; only the idle or system PID
    // does, and the path decides the rest.
    if (pid && IsSystemPID(*pid, system)) return std::nullopt;
    return PropertiesTarget(row);
}

std::optional<std::string> FolderTarget(const ProcessListRow& row) {
    const std::optional<std::string> path = FilePathOf(row.Cells[ProcessListPathColumn]);
    if (!path) return std::nullopt;
    return FolderOfPath(*path);
}

std::optional<std::string> PropertiesTarget(const ProcessListRow& row) {
    return FilePathOf(row.Cells[ProcessListPathColumn]);
}

std::filesystem::path VirlogTarget(const std::filesystem::path& programFolder, const ProcessListRow& row) {
    // Only the file name counts, so a damaged entry cannot point outside the log folder.
    std::filesystem::path file = PathFromUtf8(TrimBlanks(row.Cells[ProcessListVirlogColumn])).filename();
    // Dot names are dropped too, so such an entry yields the log folder itself.
    if (file == "." || file == "..") file.clear();
    return programFolder / "log" / file;
}

std::string KnownCountHint(const SystemProcesses& system) {
    std::string hint = "Scanned processes by an Antivirus.";
    // The two PIDs are named only when the system counts them as known.
    if (system.CountedAsKnown)
        hint += " System processes with PID " + std::to_string(system.IdlePID) + "," +
                std::to_string(system.SystemPID) + " are known by default";
    return hint;
}

std::string SnapshotCaption(std::size_t rowCount) {
    return "Korvane - Snapshot of " + std::to_string(rowCount) + " running processes";
}

std::string MemoryScanStatusText(bool started) {
    return started ? "Boot and memory scanned for viruses!" : "Could not start memory scan!";
}

}  // namespace korvane
