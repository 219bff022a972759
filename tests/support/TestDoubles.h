#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/FingerprintLookup.h"
#include "common/RandomSource.h"
#include "monitor/MonitorHost.h"
#include "monitor/SubsystemSeams.h"
#include "platform/Platform.h"
#include "warnings/WarningReporter.h"

namespace korvane {

// A clock that moves only when the test moves it, or by `step` before every reading when the test
// sets one.
class FixedClock final : public Clock {
public:
    // Defaults to a fixed moment and a step of 0, so the clock stays still unless the test moves
    // it.
    explicit FixedClock(DateTime now = EncodeDateTime({2024, 3, 15, 14, 30, 5, 0}), DateTime step = 0)
        : now(now), step(step) {}
    // The step is added before the value is returned, so the first reading is already moved: with
    // step 5, now N gives N+5, then N+10.
    DateTime Now() override { return now += step; }
    DateTime now;
    DateTime step;
};

// The fingerprints a test gives; none for any other path.
class KnownFingerprints final : public FingerprintLookup {
public:
    std::optional<std::string> FingerprintOf(const std::string& path) const override {
        const auto found = byPath.find(path);
        // Paths are compared as exact strings, so a differently spelled path for the same file
        // finds nothing.
        if (found == byPath.end()) return std::nullopt;
        return found->second;
    }
    std::map<std::string, std::string> byPath;
};

// Draws from a script; an exhausted script draws 0.
class ScriptedRandom final : public RandomSource {
public:
    // Only counts calls; the draws stay as scripted.
    void Randomize() override { ++randomizeCalls; }
    // The range argument is ignored, and draws come out in script order: with {3, 7}, the calls
    // give 3, then 7, then 0 from then on.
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
    void SetInfo(const std::string& text) override { info.push_back(text); }
    void SetWarning(const std::string& text) override {
        // warning holds only the latest line, while warnings keeps each one.
        warning = text;
        warnings.push_back(text);
    }
    void ShowCpuStep(const CpuStepView& view) override {
        // The tick recorded is whatever the test last set in tick, not a count kept here.
        cpuTicks.push_back(tick);
        lastCpu = view;
    }
    void RefillCoreSelectors(const std::vector<std::string>& items, int selected) override {
        selectorItems = items;
        selectedCore = selected;
    }
    void ShowMemory(const MemoryView& view, bool) override { lastMemory = view; }
    void ShowGraph(const HistoryGraph&, const GraphView& view) override { lastGraph = view; }
    void ShowProcessStep(const ProcessStepView& view) override {
        processTicks.push_back(tick);
        lastProcess = view;
    }
    void ShowRuntime(const std::string& text) override { runtime = text; }
    void ShowProcessIndicators(const ProcessIndicatorsView& view) override { indicators = view; }
    // Each frame asked for is recorded, and the call reports gearLoads as its success.
    bool ShowGearFrame(int frame) override {
        gearFrames.push_back(frame);
        return gearLoads;
    }
    void ShowMailArmed() override { ++mailArmed; }
    void StartRandomAnimation() override { animationTicks.push_back(tick); }
    bool CpuWindowVisible() const override { return cpuWindowVisible; }
    void ShowCpuWindow(const CpuWindowView& view) override { lastCpuWindow = view; }
    void ShowCpuLogRecords(std::size_t records) override { cpuLogRecords = records; }
    // Save, restore and snapshot go into one list, so a test can check their order against each
    // other.
    void SaveListWindows() override { listWindows.push_back("save"); }
    void RestoreListWindows() override { listWindows.push_back("restore"); }
    void ProcessSnapshotTaken() override { listWindows.push_back("snapshot"); }
    void ShowAntivirusMark(const TAntivirInfo& info) override { antivirusMarks.push_back(info.FullName); }

    // Set by the test before each cycle step it drives, so the tick lists show when each call
    // came.
    int tick = 0;
    bool gearLoads = true;
    std::vector<std::string> info;
    std::string warning, runtime;
    // Every warning line set, in order.
    std::vector<std::string> warnings;
    std::vector<int> cpuTicks, processTicks, animationTicks, gearFrames;
    int mailArmed = 0;
    std::vector<std::string> selectorItems;
    int selectedCore = -1;
    bool cpuWindowVisible = false;
    CpuWindowView lastCpuWindow;
    std::size_t cpuLogRecords = 0;
    std::vector<std::string> listWindows;
    std::vector<std::string> antivirusMarks;
    CpuStepView lastCpu;
    MemoryView lastMemory;
    GraphView lastGraph;
    ProcessStepView lastProcess;
    ProcessIndicatorsView indicators;
};

// Records the start-up and close steps in the order they are asked for; before each, onStep may
// note what the other subsystems have done by then.
class RecordingSeams final : public SubsystemSeams {
public:
    // Detection depends only on antivirus.Name being non-empty.
    bool AntivirusDetected() const override { return !antivirus.Name.empty(); }
    const TAntivirInfo& AntivirInfo() const override { return antivirus; }
    void RegisterAVCheck(const std::string&) override {}
    AVCheckLookup LookUpAVCheck(const std::string&) const override { return {}; }
    void RunDetectionPass(std::uint32_t, const std::string&, const std::string&, std::uint64_t) override {}
    void DetectAntivirus(const std::string&) override {}

    // Always answers with no value after recording the step, whereas the detected-cache load
    // answers with detectedCacheMessage.
    std::optional<std::string> LoadAVCheckList(const std::filesystem::path& folder) override {
        Step("LoadAVCheckList", folder);
        return std::nullopt;
    }
    std::optional<std::string> LoadDetectedCache(const std::filesystem::path& folder) override {
        Step("LoadDetectedCache", folder);
        return detectedCacheMessage;
    }
    Status SaveAVCheckList(const std::filesystem::path& folder) override {
        Step("SaveAVCheckList", folder);
        return avCheckSaved;
    }
    Status SaveDetectedCache(const std::filesystem::path& folder) override {
        Step("SaveDetectedCache", folder);
        return detectedCacheSaved;
    }

    void StartProcessScan(const std::string&) override {}
    bool StartMemoryScan() override {
        ++memoryScans;
        return memoryScanStarts;
    }
    std::optional<std::string> ProcessSnapshotDone() override {
        ++snapshotsDone;
        return snapshotDoneMessage;
    }
    int NewProcessCount() const override { return newProcesses; }
    void ClearNewProcessCount() override { newProcesses = 0; }
    // countdown and flags are recorded as they arrive, before the reporter, if set, may change
    // them through the references.
    void MakeWarningReport(int& countdown, WarningFlags& flags) override {
        lastCountdown = countdown;
        lastFlags = flags;
        if (reporter) reporter->MakeWarningReport(countdown, flags);
    }

    // Default-constructed, so no product counts as detected until a test sets a name.
    TAntivirInfo antivirus;  // a product is detected once its Name is set
    int memoryScans = 0;
    bool memoryScanStarts = true;
    std::optional<std::string> detectedCacheMessage;
    Status avCheckSaved;
    Status detectedCacheSaved;
    int snapshotsDone = 0;
    std::optional<std::string> snapshotDoneMessage;
    std::vector<std::string> steps;
    // The folder each step was given.
    std::vector<std::filesystem::path> folders;
    // Called before the step is recorded, so inside it steps lists only the earlier steps.
    std::function<void()> onStep;
    int newProcesses = 0;
    int lastCountdown = 0;
    WarningFlags lastFlags;
    // The real report step, when a test wants reports made.
    WarningReporter* reporter = nullptr;

private:
    // steps and folders grow together, so the same index matches a step to its folder.
    void Step(const char* name, const std::filesystem::path& folder) {
        if (onStep) onStep();
        steps.push_back(name);
        folders.push_back(folder);
    }
};

// A mailer run the test ends, with the exit status it sets.
class ScriptedMailerRun final : public StartedProgram {
public:
    struct Script {
        bool Ended = false;
        // Starts at 0, but it is reported only once Ended is set.
        std::optional<int> Status = 0;
    };
    // The Script is shared with the test, so the test can end a run it has already handed over.
    explicit ScriptedMailerRun(std::shared_ptr<Script> script) : script_(std::move(script)) {}
    bool HasEnded() override { return script_->Ended; }
    // A run that has not ended gives no status, whatever Status holds.
    std::optional<int> ExitStatus() override { return script_->Ended ? script_->Status : std::nullopt; }

private:
    std::shared_ptr<Script> script_;
};

// Records the report step's calls in order. Each mailer it starts follows `mailer`, which the
// test ends.
class RecordingReportHost final : public WarningReportHost {
public:
    void ShowMailPausing() override { calls.push_back("mail red"); }
    void SaveGraphSnapshot(int quality) override { calls.push_back("snapshot " + std::to_string(quality)); }
    // Only ComputerName is filled in; every other figure keeps its default value.
    ReportFigures CollectReportFigures() override {
        calls.push_back("figures");
        ReportFigures f;
        f.ComputerName = "HOST";
        return f;
    }
    void ExportDetectedList() override { calls.push_back("export"); }
    void ReportWritten() override { calls.push_back("written"); }
    Result<std::unique_ptr<StartedProgram>> StartTavrel(const std::filesystem::path& outputFile) override {
        calls.push_back("start");
        // The output path is recorded even when the start then fails.
        tavrelOutput = outputFile;
        if (!startable) return Result<std::unique_ptr<StartedProgram>>::Failure("cannot start");
        // Every run started here shares the same mailer script, so ending it ends all of them at
        // once.
        return Result<std::unique_ptr<StartedProgram>>(std::make_unique<ScriptedMailerRun>(mailer));
    }
    void SetInfo(const std::string& text) override { calls.push_back("info " + text); }
    void SetWarning(const std::string& text) override { calls.push_back("warning " + text); }
    void PlaySound(const std::string& file) override { calls.push_back("sound " + file); }
    void AddEventLogLine(const std::string& line) override { calls.push_back("event " + line); }
    void MailReportEnded(bool sent, const std::string& text) override {
        // The outcomes go into their own list apart from calls, each prefixed "sent " or "failed
        // ".
        mailOutcomes.push_back((sent ? "sent " : "failed ") + text);
    }

    std::vector<std::string> calls;
    std::vector<std::string> mailOutcomes;
    bool startable = true;
    // Created up front, so a test can set Ended and Status on it without making a script first.
    std::shared_ptr<ScriptedMailerRun::Script> mailer = std::make_shared<ScriptedMailerRun::Script>();
    std::filesystem::path tavrelOutput;
};

}  // namespace korvane
