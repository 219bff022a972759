#pragma once

#include <cstdint>
#include <optional>

#include "common/Clock.h"
#include "common/RandomSource.h"
#include "cpu/CpuLog.h"
#include "cpu/CpuStatistics.h"
#include "monitor/HistoryGraph.h"
#include "monitor/MemoryStatistics.h"
#include "monitor/MonitorHost.h"
#include "monitor/SubsystemSeams.h"
#include "processes/ProcessFigures.h"
#include "processes/ProcessSnapshot.h"
#include "settings/Settings.h"
#include "ui/DialogServices.h"

namespace korvane {

// Counters of the cycle with their start values.
struct CycleCounters {
    std::int32_t GraphTick = 0;
    std::uint8_t MinMaxResetCount = 0;
    std::uint8_t CpuTick = 0;
    std::uint8_t ProcessTick = 0;
    std::uint8_t ProcessIntervalTicks = 16;
    std::uint8_t GearFrame = 0;
    std::int32_t WarningCountdown = 180;
};

// The tables and figures of one run, created once by the program entry.
struct MonitorState {
    CycleCounters Counters;
    WarningFlags Flags;
    ProcessFigures Processes;
    HistoryGraph Graph;
    DateTime StartTime = 0;
};

// The 500 ms monitoring cycle: one Tick per timer event, every step in its fixed order.
class MonitorCycle {
public:
    MonitorCycle(MonitorState& state, MemoryStatistics& memory, CpuStatistics& cpu, CpuLog& cpuLog,
                 ProcessSnapshot& snapshot, const Settings& settings, MonitorHost& host,
                 DialogServices& services, SubsystemSeams& seams, Clock& clock, RandomSource& random,
                 NumberSeparators separators);

    // The end of the first showing: the start time, the flat start-up graph, the armed
    // warning countdown.
    void Start();
    void Tick();

    // The process refresh interval slider moved.
    void SetProcessInterval(int seconds);

private:
    void CpuStep();
    void ProcessStep();
    void EvaluateWarnings();
    GraphView MakeGraphView() const;

    MonitorState& state_;
    MemoryStatistics& memory_;
    CpuStatistics& cpu_;
    CpuLog& cpuLog_;
    ProcessSnapshot& snapshot_;
    const Settings& settings_;
    MonitorHost& host_;
    DialogServices& services_;
    SubsystemSeams& seams_;
    Clock& clock_;
    RandomSource& random_;
    NumberSeparators separators_;

    std::optional<Rgb> levelColour_;
    std::string overallPerfText_ = "00%";
    bool gearVisible_ = true;
    bool memScanDone_ = false;
    // The memory status is failing: its message was shown at the first failure of this streak.
    bool memoryFailing_ = false;
};

}  // namespace korvane
