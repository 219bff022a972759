#include "monitor/MonitorSession.h"

#include "monitor/WorkingFolders.h"
#include "ui/StatusMessages.h"

namespace korvane {

MonitorSession::MonitorSession(KorvaneContext& context, MonitorCycle& cycle) : ctx_(context), cycle_(cycle) {}

SessionStartView MonitorSession::Start(const std::vector<MonitorInfo>& monitors) {
    SessionStartView view;
    ctx_.State.StartTime = ctx_.Time.Now();

    view.ProcessorTexts = ReadCPUName(ctx_.OS.ReadProcessorDescription(), ctx_.Separators);
    ctx_.CPUName = view.ProcessorTexts.LabelCPUName;
    ctx_.CPULog.SetCPUName(ctx_.CPUName);

    ctx_.Cpu.SetProcessorCount(ctx_.OS.ProcessorCount());
    view.CoreSelectorItems = ctx_.Cpu.SelectorItems();
    view.SelectedCore = ctx_.Cpu.SelectedIndex();

    ctx_.Monitors = FillMonitorTable(monitors);
    if (ctx_.Monitors.MonitorCount > 1)
        view.MultipleMonitorsHint = MultipleMonitorsHint(ctx_.Monitors.MonitorCount);

    CreateWorkingFolders(ctx_.ProgramFolder);
    ctx_.Seams.LoadAVCheckList(ctx_.ProgramFolder);
    ctx_.Seams.LoadDetectedCache(ctx_.ProgramFolder);
    ctx_.EventLog.StartEventLog(ctx_.ProgramFolder);
    if (!ctx_.Seams.LoadSettings(ctx_.ProgramFolder))
        view.Messages.push_back("Could not open settings file!");
    // The options record holds the defaults or what the settings files gave: the windows follow it.
    view.GraphOptions = GraphOptionsOf(ctx_.Options);
    ctx_.Random.Randomize();
    const char* background = BackgroundPictureFor(ctx_.Random.Random(6));
    if (ctx_.Options.CheckBoxBackground) view.BackgroundPicture = background;

    ctx_.State.Processes.SelectedProcStats.Name = ctx_.Options.ModEdit1;
    cycle_.SetProcessInterval(ctx_.Options.TrackBarVal);
    cycle_.Start();
    view.StatusLine = StatusMessage(StatusEvent::MonitoringStarted, ctx_.Time.Now());

    // The draw is made whether or not questions are enabled.
    ctx_.Random.Randomize();
    const int draw = ctx_.Random.Random(100);
    if (ctx_.Options.CheckBoxShowQuestions) view.InvitationToAsk = InvitationFor(draw);
    return view;
}

std::vector<std::string> MonitorSession::Close() {
    std::vector<std::string> errors;
    if (closed_) return errors;
    closed_ = true;
    ctx_.Seams.SaveSettings(ctx_.ProgramFolder);
    ctx_.Seams.SaveAVCheckList(ctx_.ProgramFolder);
    ctx_.Seams.SaveDetectedCache(ctx_.ProgramFolder);
    if (const Status saved = ctx_.EventLog.SaveEventLog(ctx_.ProgramFolder); !saved)
        errors.push_back("Could not save the detection event log: " + saved.Error);
    return errors;
}

}  // namespace korvane
