#pragma once

#include <string>

#include "antivirus/AntivirInfo.h"
#include "cpu/CpuStatistics.h"
#include "monitor/HistoryGraph.h"
#include "monitor/MemoryStatistics.h"
#include "processes/ProcessSnapshot.h"

namespace korvane {

// What the process step shows on the main window.
struct ProcessStepView {
    std::string LabelPageFile;
    bool MemCompressionVisible = false;
    std::string LabelTopProcess;
    std::string TopProcessHint;
    std::string LabelTPName;
    std::string TPNameHint;
};

// The figures the graph shows beside its bars.
struct GraphView {
    std::string LabelLHis;
    std::string LabelDelta;
    std::string LabelMax, LabelMin, LabelTProc;
    int ShapeMinTop = GraphBottom, ShapeMaxTop = GraphBottom, ShapeProcTop = GraphBottom;
};

// The main window as the monitoring cycle sees it: what it shows. Sounds and messages go through
// the window services.
class MonitorHost {
public:
    virtual ~MonitorHost() = default;

    virtual void SetInfo(const std::string& text) = 0;
    // Shows the warning line with text; an empty text hides it.
    virtual void SetWarning(const std::string& text) = 0;

    virtual void ShowCpuStep(const CpuStepView& view) = 0;
    // The processor count changed: both core selectors take the new items and selection.
    virtual void RefillCoreSelectors(const std::vector<std::string>& items, int selected) = 0;
    virtual void ShowMemory(const MemoryView& view, bool indicatorsVisible) = 0;
    virtual void ShowGraph(const HistoryGraph& graph, const GraphView& view) = 0;
    virtual void ShowProcessStep(const ProcessStepView& view) = 0;
    virtual void ShowRuntime(const std::string& text) = 0;
    // Shows gear picture frame 0..7; false when the picture cannot be loaded.
    virtual bool ShowGearFrame(int frame) = 0;
    // The warning system is armed again.
    virtual void ShowMailArmed() = 0;

    // The CPU window, while it is open.
    virtual bool CpuWindowVisible() const = 0;
    virtual void ShowCpuWindow(const CpuWindowView& view) = 0;
    virtual void ShowCpuLogRecords(std::size_t records) = 0;
    virtual void StartRandomAnimation() = 0;
    // Around a process snapshot: the list windows keep their place.
    virtual void SaveListWindows() = 0;
    virtual void RestoreListWindows() = 0;
    // After every process snapshot: the process count, theoretical-need and known indicators.
    virtual void ShowProcessIndicators(const ProcessIndicatorsView& view) = 0;
    // The snapshot refilled the process list and the bar table: the windows that show them follow.
    virtual void ProcessSnapshotTaken() = 0;
    // After every process snapshot while an antivirus product is detected: its mark, shown once.
    virtual void ShowAntivirusMark(const TAntivirInfo& info) = 0;
};

}  // namespace korvane
