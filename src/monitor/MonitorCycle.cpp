/*
 * Runs one monitoring cycle per Tick over state owned elsewhere. It runs a CPU step on every third
 * tick and memory statistics on each tick. It also pushes a history bar and redraws the graph. It
 * starts a chance animation and resets the min/max window on graph wraps, and takes a process
 * snapshot at the interval. Last come the threshold warnings and their countdown. Start fills the
 * graph with flat bars and sets the countdown to 20.
 */
#include "monitor/MonitorCycle.h"

#include <algorithm>
#include <charconv>

#include "common/AsciiCase.h"
#include "ui/SoundEffects.h"
#include "views/ProcessListActions.h"

namespace korvane {
namespace {

// A threshold field's number; an empty or non-numeric field sets no threshold.
std::optional<double> ThresholdOf(const std::string& text) {
    // std::from_chars must consume the whole trimmed text, so "12abc" and "+5" set no threshold;
    // the decimal point is always '.'.
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty()) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (error != std::errc() || end != trimmed.data() + trimmed.size()) return std::nullopt;
    return value;
}

}  // namespace

MonitorCycle::MonitorCycle(MonitorState& state, MemoryStatistics& memory, CpuStatistics& cpu, CpuLog& cpuLog,
                           ProcessSnapshot& snapshot, const Settings& settings, MonitorHost& host,
                           DialogServices& services, SubsystemSeams& seams, Clock& clock,
                           RandomSource& random, NumberSeparators separators)
    : state_(state),
      memory_(memory),
      cpu_(cpu),
      cpuLog_(cpuLog),
      snapshot_(snapshot),
      settings_(settings),
      host_(host),
      services_(services),
      seams_(seams),
      clock_(clock),
      random_(random),
      separators_(std::move(separators)) {}

void MonitorCycle::Start() {
    // The graph starts as a flat line at the bottom, in the bars' creation colours; each start-up
    // bar tells its sample like every later one.
    const std::string hint =
        HistoryBarHint(clock_.Now(), 1, cpu_.TotalCpuUsage, overallPerfText_, separators_);
    // Each of the HistoryBarCount bars has load 1 and no colour.
    for (int i = 0; i < HistoryBarCount; ++i) state_.Graph.PushHistoryBar(1, std::nullopt, hint);
    host_.ShowGraph(state_.Graph, MakeGraphView());
    state_.Counters.WarningCountdown = 20;
}

void MonitorCycle::SetProcessInterval(int seconds) {
    // Seconds clamp to 1..60 and double, so 0 gives 2 and 90 gives 120, which fits in uint8_t.
    state_.Counters.ProcessIntervalTicks = static_cast<std::uint8_t>(std::clamp(seconds, 1, 60) * 2);
}

void MonitorCycle::Tick() {
    CycleCounters& c = state_.Counters;
    state_.Processes.ProcessCount = 0;
    --c.WarningCountdown;
    ++c.CpuTick;

    // CpuStep resets CpuTick to 0, so counting 1, 2, 3 runs it on every third tick.
    if (c.CpuTick > 2) CpuStep();

    // On failure, load stays 0 for this bar, and levelColour_ and overallPerfText_ keep their last
    // values.
    int load = 0;
    auto memory = memory_.UpdateMemoryStatistics(cpu_.TotalCpuUsage, state_.Processes.TheoreticalMaxKB);
    if (memory) {
        memoryFailing_ = false;
        load = memory->LoadPercent;
        levelColour_ = memory->Level.Colour;
        overallPerfText_ = memory->LabelOverallPerf;
        host_.ShowMemory(memory.Value(), settings_.CheckBoxIndicators);
    } else if (!memoryFailing_) {
        // Once per failure streak, and without waiting: the cycle goes on under the message.
        memoryFailing_ = true;
        services_.ShowMessageWithoutWaiting("GetMem Error!");
    }

    state_.Graph.PushHistoryBar(
        load, levelColour_,
        HistoryBarHint(clock_.Now(), load, cpu_.TotalCpuUsage, overallPerfText_, separators_));
    host_.ShowGraph(state_.Graph, MakeGraphView());

    // GraphTick is reset here and incremented below, so this runs once every HistoryBarCount
    // ticks.
    if (c.GraphTick >= HistoryBarCount) {
        c.GraphTick = 0;
        random_.Randomize();
        if (random_.Random(100) < 50 && settings_.CheckBoxAnim) host_.StartRandomAnimation();
    }
    // GraphTick is 0 only right after that reset, so the window min/max resets on every second
    // wrap.
    if (c.GraphTick == 0 && ++c.MinMaxResetCount == 2) {
        c.MinMaxResetCount = 0;
        memory_.ResetWindow(load);
    }

    // A process list just shown is filled at once rather than up to an interval later.
    if (c.ProcessTick > c.ProcessIntervalTicks || snapshot_.ListFillWanted()) ProcessStep();

    ++c.GraphTick;
    ++c.ProcessTick;

    EvaluateWarnings();
    seams_.MakeWarningReport(c.WarningCountdown, state_.Flags);
    // From the twentieth tick after Start, the countdown is held at 0, so the mail mark is shown
    // on every later tick while the option is on.
    if (c.WarningCountdown < 1) {
        c.WarningCountdown = 0;
        if (settings_.CheckBoxAutoWarning) host_.ShowMailArmed();
    }

    host_.ShowRuntime(RunningTimeText(state_.StartTime, clock_.Now()));
}

void MonitorCycle::CpuStep() {
    const CpuStepView step = cpu_.RunCpuStep();
    // RefillCoreSelectors runs only when the step brings new items; the full ranking is built only
    // for a visible CPU window.
    if (step.SamplerError) host_.SetInfo("CPU usage is not available: " + *step.SamplerError);
    if (step.SelectorItems) host_.RefillCoreSelectors(*step.SelectorItems, cpu_.SelectedIndex());
    host_.ShowCpuStep(step);
    if (host_.CpuWindowVisible()) {
        host_.ShowCpuWindow(cpu_.RankForWindow(step.Band));
    } else {
        cpu_.RankQuietly();
    }
    if (settings_.CheckBoxCPULog) {
        const auto outcome =
            cpuLog_.LogCPUUsage(cpu_.SelectedText(), cpu_.CoreCpuUsage, cpu_.MaxCoreCpuUsage,
                                CpuLogThresholdPercent(settings_.ModComboCPULog), clock_.Now());
        if (outcome.PlayWarning) services_.PlaySound(wave::Warning);
        if (outcome.Error) host_.SetInfo(*outcome.Error);
        if (host_.CpuWindowVisible()) host_.ShowCpuLogRecords(cpuLog_.Records());
    }
    state_.Counters.CpuTick = 0;
}

void MonitorCycle::ProcessStep() {
    CycleCounters& c = state_.Counters;
    ProcessFigures& p = state_.Processes;

    // Once a frame fails to show, the gear is not drawn again; frames cycle 0 to 7.
    if (gearVisible_ && !host_.ShowGearFrame(c.GearFrame)) gearVisible_ = false;
    c.GearFrame = static_cast<std::uint8_t>((c.GearFrame + 1) % 8);

    if (seams_.AntivirusDetected() && settings_.CheckBoxMemScan && !memScanDone_) {
        // memScanDone_ limits the scan to once for this object.
        memScanDone_ = true;
        host_.SetInfo(MemoryScanStatusText(seams_.StartMemoryScan()));
    }

    // The list windows are saved before the snapshot and restored once the warning line is set.
    host_.SaveListWindows();
    p.MemoryCompressionSeen = false;
    const MemoryStats& m = memory_.Stats();
    const SnapshotOutcome outcome =
        snapshot_.RefreshProcessSnapshot(settings_.CheckBoxAutoExport, {m.TotalPhysKB, m.LoadPercent});
    if (const auto saveFailure = seams_.ProcessSnapshotDone()) host_.SetInfo(*saveFailure);
    if (outcome.SaveFailure) host_.SetInfo(*outcome.SaveFailure);
    if (outcome.TopProcessChanged) services_.PlaySound(wave::TopProcess);
    host_.ShowProcessIndicators(outcome.Indicators);
    host_.ProcessSnapshotTaken();

    ProcessStepView view;
    view.LabelPageFile = FormatFloat(",00", (m.PageFileTotalKB - m.PageFileAvailKB) / 1024.0, separators_);
    view.MemCompressionVisible = p.MemoryCompressionSeen;
    // Every pass replaces the warning line, with nothing when no path was unreadable. Set once, so
    // a warning that stands from pass to pass is neither hidden nor drawn again.
    host_.SetWarning(outcome.PathWarning);
    host_.RestoreListWindows();

    // TopProcWorkingSet is in bytes. A 536,870,912-byte process on 16,777,216 KB is 524,288 KB, or
    // 3.125%. When total RAM is zero, there is no ratio at all.
    double& indicator = memory_.Stats().IndicatorPercent;
    const std::string workingSetKB =
        FormatFloat("0,", static_cast<double>(p.TopProcWorkingSet) / 1024.0, separators_);
    if (m.TotalPhysKB > 0) {
        indicator =
            static_cast<double>(p.TopProcWorkingSet) / 1024.0 / static_cast<double>(m.TotalPhysKB) * 100.0;
        view.LabelTopProcess =
            p.TopProcName + "  " + FormatFloat("0.00", indicator, separators_) + "%  " + workingSetKB + "KB";
    } else {
        indicator = 0;
        view.LabelTopProcess = p.TopProcName + "  " + workingSetKB + "KB";
    }
    view.TopProcessHint = p.TopProcPath;

    if (settings_.CheckBoxUserSelected && settings_.CheckBoxTPIndicator && m.TotalPhysKB > 0) {
        const auto& selected = p.SelectedProcStats;
        // With both options on, the selected process's working-set sum replaces the top process's
        // ratio in IndicatorPercent.
        indicator =
            static_cast<double>(selected.WorkingSetSum) / 1024.0 / static_cast<double>(m.TotalPhysKB) * 100.0;
        view.LabelTPName =
            selected.Name + " [" + std::to_string(selected.InstanceCount) + "]  " +
            FormatFloat("0.00", indicator, separators_) + "%  " +
            FormatFloat("0,", static_cast<double>(selected.WorkingSetSum) / 1024.0, separators_) + "KB";
        view.TPNameHint = "Selected process/ Instance count/ Ratio/ Working Set Sum";
    } else {
        view.LabelTPName = p.TopProcName;
        view.TPNameHint = "This process consuming the highest amount of memory!";
    }
    host_.ShowProcessStep(view);

    // TrackBarVal is reread here, so a changed interval applies from the next step.
    p.TopProcWorkingSet = 0;
    c.ProcessTick = 0;
    SetProcessInterval(settings_.TrackBarVal);

    if (seams_.AntivirusDetected()) host_.ShowAntivirusMark(seams_.AntivirInfo());
}

void MonitorCycle::EvaluateWarnings() {
    WarningFlags& f = state_.Flags;
    // Flags are rebuilt every tick, so a hit lasts only while its condition holds. A threshold
    // needs both a number and its checkbox.
    f = WarningFlags{};
    const MemoryStats& m = memory_.Stats();
    if (auto threshold = ThresholdOf(settings_.SuperEditValue); threshold && settings_.CheckBoxSysLoad)
        f.SystemLoadHit = m.LoadPercent >= *threshold;
    if (auto threshold = ThresholdOf(settings_.SuperEditValue2); threshold && settings_.CheckBoxPrCount)
        f.ProcessCountHit = state_.Processes.ProcessCount >= *threshold;
    if (auto threshold = ThresholdOf(settings_.SuperEditValue3); threshold && settings_.CheckBoxCPUUsage)
        f.CpuUsageHit = cpu_.TotalCpuUsage >= *threshold;
    if (seams_.NewProcessCount() > 0 && settings_.CheckBoxNewPrDetected) {
        f.NewProcessHit = true;
        // The count is consumed, so a batch of new processes raises the flag for one tick.
        seams_.ClearNewProcessCount();
    }
}

GraphView MonitorCycle::MakeGraphView() const {
    const MemoryStats& m = memory_.Stats();
    GraphView view;
    view.ShapeMinTop = HistoryLineTop(m.WindowMinLoad);
    view.ShapeMaxTop = HistoryLineTop(m.WindowMaxLoad);
    view.ShapeProcTop = HistoryLineTop(m.IndicatorPercent);
    view.LabelMin = std::to_string(m.WindowMinLoad);
    view.LabelMax = std::to_string(m.WindowMaxLoad);
    view.LabelTProc = FormatFloat("0.0", m.IndicatorPercent, separators_);
    view.LabelDelta = FormatFloat(",0", DeltaMB(m), separators_) + " MB";
    view.LabelLHis = HistoryText(m);
    return view;
}

}  // namespace korvane
