/*
 * Takes one snapshot of the running processes and walks it once, feeding every consumer from the
 * same loop: the detection and antivirus seams, the bar table, the top-process figures, the
 * optional CSV export and, only while the list window is shown, the list rows.
 * RefreshProcessSnapshot drives the pass. FillRow, TrackBar and ExportLine each handle one
 * process, and FinishExport, RecordTopProcessChange and Indicators run once after the loop. The
 * shared figures, bar table and list are written in place, so their values carry over between
 * passes. lastTopName_, lastTopWorkingSet_ and topListFailing_ remember the previous top-list
 * write.
 */
#include "processes/ProcessSnapshot.h"

#include <utility>

#include "common/AsciiCase.h"
#include "common/CsvText.h"
#include "common/DateTime.h"
#include "common/TextCut.h"
#include "common/TextFile.h"
#include "common/TimeStampText.h"
#include "processes/CommandLineText.h"
#include "processes/ImagePathWarning.h"
#include "processes/TopList.h"

namespace korvane {
namespace {

constexpr Rgb Navy{0, 0, 128};
constexpr Rgb Yellow{255, 255, 0};
constexpr Rgb TheoreticalGold{230, 177, 0};

// Compares the lowered, trimmed image name with the two names treated as the memory compression
// process; such a process gets a fixed path text and is kept out of the AV-check and detection
// calls.
bool IsMemoryCompressionName(std::string_view lowerName) {
    return lowerName == "system and compressed memory" || lowerName == "memory compression";
}

// Working set in whole KB, rounded. Pages are whole KB on every system we run on, so the
// picture format is needed only for odd sizes.
std::string KBText(std::uint64_t bytes, const NumberSeparators& separators) {
    // Example: 4096 bytes gives "4" by integer division, while 1536 bytes goes through FormatFloat
    // with 1.5.
    if (bytes % 1024 == 0) return std::to_string(bytes / 1024);
    return FormatFloat("0", static_cast<double>(bytes) / 1024.0, separators);
}

}  // namespace

ProcessSnapshot::ProcessSnapshot(Platform& platform, Clock& clock, NumberSeparators separators,
                                 std::filesystem::path programFolder, Settings& options,
                                 ProcessPassSeams& seams, ProcessBarTable& bars, ProcessList& list,
                                 ProcessFigures& figures)
    : platform_(platform),
      clock_(clock),
      separators_(std::move(separators)),
      programFolder_(std::move(programFolder)),
      options_(options),
      seams_(seams),
      bars_(bars),
      list_(list),
      figures_(figures),
      system_(platform.SystemProcessIds()) {}

void ProcessSnapshot::PathTextOf(const ProcessSample& process, std::string_view lowerName,
                                 std::string& out) const {
    // The PID tests come first, so the idle and system processes get their platform descriptions
    // whatever their names. Only after them is the name tested for memory compression, and every
    // other process shows its image path with the blanks around it trimmed.
    if (process.PID == system_.IdlePID)
        out = system_.IdleDescription;
    else if (process.PID == system_.SystemPID)
        out = system_.SystemDescription;
    else if (IsMemoryCompressionName(lowerName))
        out = "[Memory Compression Feature Process]";
    else
        out = TrimBlanks(TextOf(process.Path.Text));
}

SnapshotOutcome ProcessSnapshot::RefreshProcessSnapshot(bool autoExport, const SnapshotMemory& memory) {
    SnapshotOutcome outcome;
    ProcessFigures& f = figures_;
    // The selected-process totals restart at zero every pass, even when counting is off, so they
    // never hold a figure from an earlier pass.
    f.SelectedProcStats.WorkingSetSum = 0;
    f.SelectedProcStats.InstanceCount = 0;
    const DateTime now = clock_.Now();
    // The counts follow Auto refresh; the rows, and the extra figures of the list, are built only
    // while the window shows them.
    const bool listing = list_.AutoRefresh;
    const bool filling = listing && list_.WindowVisible;
    // SelectedProcStats.Name is compared with the lowered, trimmed image name, so it only matches
    // when it is held in that form.
    const bool countSelected = options_.CheckBoxUserSelected && options_.CheckBoxTPIndicator;

    std::string exportText;
    // The header's five columns match the fields ExportLine writes for each process, and every
    // line ends in CRLF.
    if (autoExport)
        exportText =
            "ROW;PID;PROCESS IMAGE NAME;MEMORY WORKING SET SIZE[KB];FULL IMAGE PATH (if available)\r\n";

    DetailedProcesses table;
    // User, command line and CPU time are requested only when rows will be filled. Otherwise the
    // plain enumeration is used, and cpuShares_ is reset through Forget instead of being updated.
    if (filling)
        table = platform_.EnumerateProcessesWithDetails();
    else
        table.Processes = platform_.EnumerateProcesses();
    const std::vector<ProcessSample>& processes = table.Processes;
    std::vector<std::optional<double>> shares;
    if (filling)
        shares = cpuShares_.Update(table);
    else
        cpuShares_.Forget();
    // Rows are overwritten in place, so their strings keep their storage from pass to pass.
    std::size_t rowCount = 0;
    int knownCount = 0;

    // Bars are marked inactive and the peak sum restarts only when the enumeration returned
    // something, so an empty result leaves the previous bar state and theoretical figures as they
    // were.
    if (!processes.empty()) {
        bars_.MarkAllInactive();
        f.MaxSumKB = 0;
    }
    seams_.PrepareDetectionPass(processes);
    std::vector<UnreadImagePath> unreadPaths;
    // Rewritten for every process, so they keep their storage through the pass.
    std::string lowerName;
    std::string pathText;
    int row = 0;
    for (std::size_t index = 0; index < processes.size(); ++index) {
        const ProcessSample& process = processes[index];
        const std::string& imageName = StringOf(process.ImageName);
        const std::string& imagePath = StringOf(process.Path.Text);
        // Rows are numbered from 1 in enumeration order, and the same number goes into the list
        // row's first cell and into the export line.
        ++row;
        lowerName.clear();
        AppendAsciiLower(lowerName, TrimBlanks(imageName));
        if (countSelected && lowerName == f.SelectedProcStats.Name) {
            f.SelectedProcStats.WorkingSetSum += process.WorkingSetBytes;
            ++f.SelectedProcStats.InstanceCount;
        }

        PathTextOf(process, lowerName, pathText);
        const bool systemProcess = process.PID == system_.IdlePID || process.PID == system_.SystemPID;
        // Compression is tested only for PIDs that are not system processes, so a process is at
        // most one of the two kinds; both kinds skip the AV-check registration and the detection
        // pass below.
        const bool compression = !systemProcess && IsMemoryCompressionName(lowerName);
        // Only the system processes that are listed count, so a missing one is not made up.
        if (systemProcess && system_.CountedAsKnown) ++knownCount;
        if (!systemProcess && !compression) {
            seams_.RegisterAVCheck(pathText);
            // A process that ended meanwhile has nothing left to detect. Name and path are the
            // system's own, blanks and all, so the record names the file that runs.
            if (process.Path.Kind != ImagePathKind::Gone && !imageName.empty())
                seams_.RunDetectionPass(process.PID, imageName, imagePath, process.WorkingSetBytes / 1024);
            // Only paths the platform failed to read are collected for the warning; a process that
            // has gone is not.
            if (process.Path.Kind == ImagePathKind::Failed)
                unreadPaths.push_back({process.PID, imageName, imagePath});
        }
        if (compression) f.MemoryCompressionSeen = true;

        if (listing) {
            const AVCheckLookup check = seams_.LookUpAVCheck(pathText);
            // A process counts as known when the checked list holds a check time for its path.
            if (!check.CheckTime.empty()) ++knownCount;
            if (filling) FillRow(rowCount++, row, process, pathText, check, table, shares, index);
        }

        // Recognition is tried on each process's path until the seam reports an antivirus, and it
        // is skipped from then on while that stays true.
        if (!seams_.AntivirusDetected()) seams_.DetectAntivirus(pathText);

        // This method never lowers TopProcWorkingSet, so a process replaces the held top only when
        // its working set is strictly larger; on a tie the one already held stays.
        if (process.WorkingSetBytes > f.TopProcWorkingSet) {
            f.TopProcPID = std::to_string(process.PID);
            f.TopProcName = imageName;
            if (systemProcess || compression)
                f.TopProcPath = pathText;
            else
                f.TopProcPath = process.Path.Kind == ImagePathKind::Found ? imagePath : "N\\A";
            f.TopProcWorkingSet = process.WorkingSetBytes;
        }

        TrackBar(process, lowerName, pathText, now);
        if (autoExport) ExportLine(exportText, row, process, pathText);
    }
    if (filling) {
        // Shrinks the rows to this pass's count, dropping rows left over from a pass with more
        // processes; every row kept was overwritten above.
        list_.Rows.resize(rowCount);
        // The filter's shown positions index Rows, so they are rebuilt after the rows change.
        list_.ApplyFilter();
        // An empty pass keeps the previous time stamp.
        if (rowCount > 0) list_.TimeStamp = TimeStampText(now);
        list_.FillWanted = false;
    }

    const int processCount = static_cast<int>(processes.size());
    if (!processes.empty()) {
        // MaxSumKB is the sum of every tracked bar's peak from TrackBar, and the theoretical
        // maximum only ever rises to it. Example: bars peaking at 300000 and 500000 KB give
        // 800000, which replaces a theoretical maximum of 700000.
        if (f.MaxSumKB > f.TheoreticalMaxKB) f.TheoreticalMaxKB = f.MaxSumKB;
        outcome.TopProcessChanged = RecordTopProcessChange(memory, now, outcome.SaveFailure);
        f.ProcessCount = processCount;
        f.MaxProcessCount = std::max(f.MaxProcessCount, processCount);
    }
    if (autoExport) {
        auto exportFailure = FinishExport(exportText, now);
        // A top-list failure message takes precedence; the export failure is reported only when no
        // other message is set, though the export is switched off either way.
        if (!outcome.SaveFailure) outcome.SaveFailure = std::move(exportFailure);
    }
    if (!unreadPaths.empty())
        outcome.PathWarning = ImagePathWarning(unreadPaths, platform_.ImagePathWarningText());

    // Indicators are built even for an empty pass. Then only the safe shape is set: unknown is at
    // most zero and the shape shows green.
    outcome.Indicators = Indicators(memory, processCount, knownCount);
    // With Auto refresh off, knownCount holds only the system processes, and the list's counts
    // keep their earlier values.
    if (listing) {
        list_.Known = knownCount;
        list_.Unknown = processCount - knownCount;
    }
    return outcome;
}

void ProcessSnapshot::FillRow(std::size_t rowIndex, int row, const ProcessSample& process,
                              const std::string& pathText, const AVCheckLookup& check,
                              const DetailedProcesses& table,
                              const std::vector<std::optional<double>>& shares, std::size_t index) {
    // Slots are written in order from 0, so rowIndex is either an existing row, reused with its
    // strings' storage, or exactly one past the end.
    if (rowIndex == list_.Rows.size()) list_.Rows.emplace_back();
    ProcessListRow& listRow = list_.Rows[rowIndex];
    auto& cells = listRow.Cells;
    cells[0] = std::to_string(row);
    cells[1] = std::to_string(process.PID);
    cells[2] = TextOf(process.ImageName);
    cells[3] = KBText(process.WorkingSetBytes, separators_);
    cells[4] = pathText;
    cells[5] = check.CheckTime;
    cells[6] = check.VirlogFile;
    // A process with no details entry gets its CPU, user and command-line cells emptied, so
    // nothing from the row's previous process remains; shares is read at the same index as the
    // details.
    if (index < table.Details.size())
        FillDetailCells(listRow, table.Details[index], shares[index]);
    else
        ClearDetailCells(listRow);
}

void ProcessSnapshot::FillDetailCells(ProcessListRow& row, const ProcessDetails& details,
                                      const std::optional<double>& share) const {
    // A missing share leaves the CPU cell empty instead of showing zero.
    row.Cells[ProcessListCpuColumn] = share ? FormatFloat("0.00", *share, separators_) : std::string();
    row.Cells[ProcessListUserColumn] = details.User;
    // The full command line is kept for the hint and the filter, and only the cell's copy is cut
    // to CommandLineCellMaxBytes with an ellipsis.
    row.CommandLine = CommandLineText(details.CommandLine);
    row.Cells[ProcessListCommandLineColumn] = row.CommandLine;
    CutWithEllipsis(row.Cells[ProcessListCommandLineColumn], CommandLineCellMaxBytes);
}

void ProcessSnapshot::ClearDetailCells(ProcessListRow& row) {
    // Clears the CPU, user and command-line cells, the last three of the ten columns.
    for (int column = ProcessListCpuColumn; column < ProcessListColumnCount; ++column)
        row.Cells[column].clear();
    row.CommandLine.clear();
}

void ProcessSnapshot::TrackBar(const ProcessSample& process, const std::string& lowerName,
                               const std::string& pathText, DateTime now) {
    const int height = BarHeight(process.WorkingSetBytes);
    const auto kb = static_cast<std::int64_t>(process.WorkingSetBytes / 1024);
    // Find returns 0 when no bar matches the PID and lowered name, so 0 is never used as a slot
    // here.
    int slot = bars_.Find(process.PID, lowerName);
    if (slot != 0) {
        TProcessBar& bar = bars_.Slot(slot);
        bar.Active = true;
        bar.CurrentHeight = height;
        bar.CurrentKB = kb;
        // The peak height is updated together with the peak KB, so the two describe the same
        // reading.
        if (bar.CurrentKB > bar.MaxKB) {
            bar.MaxHeight = height;
            bar.MaxKB = bar.CurrentKB;
        }
    } else {
        slot = bars_.CreateBarObjects(process.PID, lowerName, now, TrimBlanks(TextOf(process.ImageName)));
        TProcessBar& bar = bars_.Slot(slot);
        // A new bar starts with its current and peak figures equal.
        bar.CurrentHeight = bar.MaxHeight = height;
        bar.CurrentKB = bar.MaxKB = kb;
    }
    // The hint is refreshed every pass, so a changed path shows up on an existing bar.
    bars_.SetPathHint(slot, pathText);
    // The peak is added, not the current size, and this sum feeds the theoretical maximum.
    figures_.MaxSumKB += bars_.Slot(slot).MaxKB;
}

void ProcessSnapshot::ExportLine(std::string& out, int row, const ProcessSample& process,
                                 const std::string& pathText) const {
    out += std::to_string(row);
    out += ';';
    out += std::to_string(process.PID);
    out += ';';
    AppendCsvField(out, TextOf(process.ImageName));
    out += ';';
    out += KBText(process.WorkingSetBytes, separators_);
    out += ';';
    AppendCsvField(out, pathText);
    out += "\r\n";
}

std::optional<std::string> ProcessSnapshot::FinishExport(const std::string& text, DateTime now) {
    // The export is written to tmp/ProcList.tmp first, and only a failure of that write counts as
    // an export failure.
    const auto tmpFile = programFolder_ / "tmp" / "ProcList.tmp";
    if (const Status written = WriteFileAtomic(tmpFile, text); !written) {
        // The option goes off, so that a full disk is not tried at every pass; the user hears why,
        // since it would otherwise be saved off without a word.
        options_.CheckBoxAutoExport = false;
        return "The process list export is switched off, since it could not be written: " + written.Error;
    }
    // With the auto-generate option each copy is named after the pass's time to the second, so
    // passes within one second share a file; without the option ProcList.csv is overwritten each
    // time.
    const std::string copyName = options_.CheckBoxAutoGen
                                     ? "ProcList_" + FormatDateTime("yyyymmdd_hhnnss", now) + ".csv"
                                     : std::string("ProcList.csv");
    // A copy that fails is left for the next pass.
    (void)WriteFileAtomic(programFolder_ / "csv" / copyName, text);
    return std::nullopt;
}

bool ProcessSnapshot::RecordTopProcessChange(const SnapshotMemory& memory, DateTime now,
                                             std::optional<std::string>& saveFailure) {
    const ProcessFigures& f = figures_;
    // A line is due only when both the name and the working set differ from the last recorded top;
    // a change in just one of them is ignored. lastTopWorkingSet_ starts empty, so the first size
    // comparison never matches.
    if (f.TopProcName == lastTopName_ || lastTopWorkingSet_ == f.TopProcWorkingSet) return false;
    lastTopName_ = f.TopProcName;
    lastTopWorkingSet_ = f.TopProcWorkingSet;
    // A day file that cannot be written loses this line only; the change is not retried.
    const Status appended = AppendTopList(programFolder_,
                                          {f.TopProcPID, f.TopProcName, f.TopProcWorkingSet, f.TopProcPath,
                                           memory.TotalPhysKB, memory.LoadPercent},
                                          now, separators_);
    // Only the first failure of a streak is reported, and the next successful append clears the
    // flag so a later failure is reported again. The change still returns true, so the sound plays
    // even when the line was lost.
    if (!appended && !topListFailing_)
        saveFailure = "Could not write the top-process history: " + appended.Error;
    topListFailing_ = !appended;
    return true;
}

ProcessIndicatorsView ProcessSnapshot::Indicators(const SnapshotMemory& memory, int processCount,
                                                  int knownCount) const {
    const ProcessFigures& f = figures_;
    ProcessIndicatorsView view;
    if (processCount > 0) {
        view.CountsShown = true;
        view.LabelTheoretical =
            FormatFloat(",0", static_cast<double>(f.TheoreticalMaxKB) / 1024.0, separators_);
        // Gold while physical memory can hold the sum of every bar's peak, and maroon once the sum
        // exceeds it.
        view.TheoreticalColour = memory.TotalPhysKB >= f.TheoreticalMaxKB ? TheoreticalGold : colours::Maroon;
        view.LabelProcCount = std::to_string(f.ProcessCount) + "|" + std::to_string(f.MaxProcessCount);
        // Example: 120 processes fall into the third band and show navy; 150 is still navy, and
        // 151 shows maroon.
        if (f.ProcessCount <= 50) {
            view.ShapeCountColour = colours::MoneyGreen;
            view.ShapeCountHint = "Excellent process count!";
        } else if (f.ProcessCount <= 100) {
            view.ShapeCountColour = colours::Olive;
            view.ShapeCountHint = "Optimal process count!";
        } else if (f.ProcessCount <= 150) {
            view.ShapeCountColour = Navy;
            view.ShapeCountHint = "More than 100 processes are running, they may degrade performance!";
        } else {
            view.ShapeCountColour = colours::Maroon;
            view.ShapeCountHint =
                "Too many processes are running, they degrade system overall performance by eating up CPU "
                "time and "
                "RAM!";
        }
    }
    const int unknown = processCount - knownCount;
    // Unknown is zero or less when every process was counted as known. One to three unknown
    // processes show yellow and more show maroon; for example, 80 processes with 78 known give 2
    // unknown and a yellow shape.
    if (unknown <= 0) {
        view.ShapeSafeColour = colours::MoneyGreen;
        view.ShapeSafeHint = "All currently running processes are known!";
    } else {
        view.ShapeSafeColour = unknown <= 3 ? Yellow : colours::Maroon;
        view.ShapeSafeHint = "Known processes: " + std::to_string(knownCount) +
                             " Unknown processes: " + std::to_string(unknown);
    }
    return view;
}

}  // namespace korvane
