#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "common/Colour.h"
#include "common/PictureFormat.h"
#include "platform/Platform.h"
#include "processes/ProcessBars.h"
#include "processes/ProcessCpuShares.h"
#include "processes/ProcessFigures.h"
#include "processes/ProcessList.h"
#include "processes/ProcessPassSeams.h"
#include "settings/Settings.h"

namespace korvane {

// The main window's process indicators after a pass.
struct ProcessIndicatorsView {
    // The count and theoretical figures change only when the pass enumerated something.
    bool CountsShown = false;
    std::string LabelProcCount;
    Rgb ShapeCountColour;
    std::string ShapeCountHint;
    std::string LabelTheoretical;
    Rgb TheoreticalColour;
    Rgb ShapeSafeColour;
    std::string ShapeSafeHint;
};

struct SnapshotOutcome {
    // The platform's warning when the image path of some process could not be read, else empty.
    std::string PathWarning;
    bool TopProcessChanged = false;  // a TopList line was due: play the top-process sound
    // The day's TopList file could not be written (given at the first failure of a streak only),
    // or the export could not and is switched off: the text for the panel's status.
    std::optional<std::string> SaveFailure;
    ProcessIndicatorsView Indicators;
};

// The machine's memory as the pass needs it.
struct SnapshotMemory {
    std::int64_t TotalPhysKB = 0;
    int LoadPercent = 0;
};

// One pass over every running process: working sets and paths, the top process and its daily
// history, the process bar table, the process list rows and the optional CSV export.
class ProcessSnapshot {
public:
    ProcessSnapshot(Platform& platform, Clock& clock, NumberSeparators separators,
                    std::filesystem::path programFolder, Settings& options, ProcessPassSeams& seams,
                    ProcessBarTable& bars, ProcessList& list, ProcessFigures& figures);

    // A failed export switches the export option off.
    SnapshotOutcome RefreshProcessSnapshot(bool autoExport, const SnapshotMemory& memory);
    // The process list was shown and waits for its rows, which only a snapshot fills.
    bool ListFillWanted() const { return list_.FillWanted && list_.AutoRefresh && list_.WindowVisible; }

private:
    struct Pass;
    // The path the lists show: the system processes' descriptions, else the trimmed image path.
    void PathTextOf(const ProcessSample& process, std::string_view lowerName, std::string& out) const;
    // Writes the process list's row rowIndex: the process at index of the pass, numbered row.
    void FillRow(std::size_t rowIndex, int row, const ProcessSample& process, const std::string& pathText,
                 const AVCheckLookup& check, const DetailedProcesses& table,
                 const std::vector<std::optional<double>>& shares, std::size_t index);
    void FillDetailCells(ProcessListRow& row, const ProcessDetails& details,
                         const std::optional<double>& share) const;
    static void ClearDetailCells(ProcessListRow& row);
    void TrackBar(const ProcessSample& process, const std::string& lowerName, const std::string& pathText,
                  DateTime now);
    void ExportLine(std::string& out, int row, const ProcessSample& process,
                    const std::string& pathText) const;
    // Writes the export and its copy; what the user is told when the export itself failed.
    std::optional<std::string> FinishExport(const std::string& text, DateTime now);
    bool RecordTopProcessChange(const SnapshotMemory& memory, DateTime now,
                                std::optional<std::string>& saveFailure);
    ProcessIndicatorsView Indicators(const SnapshotMemory& memory, int processCount, int knownCount) const;

    Platform& platform_;
    Clock& clock_;
    NumberSeparators separators_;
    std::filesystem::path programFolder_;
    Settings& options_;
    ProcessPassSeams& seams_;
    ProcessBarTable& bars_;
    ProcessList& list_;
    ProcessFigures& figures_;
    SystemProcesses system_;

    ProcessCpuShares cpuShares_;
    std::string lastTopName_;
    std::optional<std::uint64_t> lastTopWorkingSet_;
    bool topListFailing_ = false;
};

}  // namespace korvane
