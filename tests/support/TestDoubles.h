#pragma once

#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/RandomSource.h"
#include "monitor/MonitorHost.h"
#include "monitor/SubsystemSeams.h"

namespace korvane {

// A clock that moves only when the test moves it, or by `step` before every reading when the test
// sets one.
class FixedClock final : public Clock {
public:
    explicit FixedClock(DateTime now = EncodeDateTime({2024, 3, 15, 14, 30, 5, 0}), DateTime step = 0)
        : now(now), step(step) {}
    DateTime Now() override { return now += step; }
    DateTime now;
    DateTime step;
};

// Draws from a script; an exhausted script draws 0.
class ScriptedRandom final : public RandomSource {
public:
    void Randomize() override { ++randomizeCalls; }
    int Random(int) override {
        if (draws.empty()) return 0;
        const int value = draws.front();
        draws.erase(draws.begin());
        return value;
    }
    std::vector<int> draws;
    int randomizeCalls = 0;
};

// Records what the cycle shows, with the tick it happened on (set by the test).
class RecordingHost final : public MonitorHost {
public:
    void ShowMessageDialog(const std::string& text) override { messages.push_back(text); }
    void SetInfo(const std::string& text) override { info.push_back(text); }
    void SetWarning(const std::string& text) override { warning = text; }
    void ShowCpuStep(const CpuStepView& view) override {
        cpuTicks.push_back(tick);
        lastCpu = view;
    }
    void ShowMemory(const MemoryView& view, bool) override { lastMemory = view; }
    void ShowGraph(const HistoryGraph&, const GraphView& view) override { lastGraph = view; }
    void ShowProcessStep(const ProcessStepView& view) override {
        processTicks.push_back(tick);
        lastProcess = view;
    }
    void ShowRuntime(const std::string& text) override { runtime = text; }
    void PlaySound(const std::string& file) override { sounds.push_back(file); }
    void ShowProcessIndicators(const ProcessIndicatorsView& view) override { indicators = view; }
    bool ShowGearFrame(int frame) override {
        gearFrames.push_back(frame);
        return gearLoads;
    }
    void ShowMailArmed() override { ++mailArmed; }
    void StartRandomAnimation() override { animationTicks.push_back(tick); }

    int tick = 0;
    bool gearLoads = true;
    std::vector<std::string> messages, info, sounds;
    std::string warning, runtime;
    std::vector<int> cpuTicks, processTicks, animationTicks, gearFrames;
    int mailArmed = 0;
    CpuStepView lastCpu;
    MemoryView lastMemory;
    GraphView lastGraph;
    ProcessStepView lastProcess;
    ProcessIndicatorsView indicators;
};

class RecordingSeams final : public SubsystemSeams {
public:
    int NewProcessCount() const override { return newProcesses; }
    void ClearNewProcessCount() override { newProcesses = 0; }
    void MakeWarningReport(int& countdown, WarningFlags& flags) override {
        lastCountdown = countdown;
        lastFlags = flags;
    }

    int newProcesses = 0;
    int lastCountdown = 0;
    WarningFlags lastFlags;
};

}  // namespace korvane
