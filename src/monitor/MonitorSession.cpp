#include "monitor/MonitorSession.h"

#include "monitor/WorkingFolders.h"
#include "settings/PasswordFile.h"
#include "settings/SettingsFile.h"
#include "ui/StatusMessages.h"

namespace korvane {

MonitorSession::MonitorSession(KorvaneContext& context, SubsystemSeams& seams, MonitorCycle& cycle)
    : ctx_(context), seams_(seams), cycle_(cycle) {}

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

    if (auto message = CreateWorkingFolders(ctx_.DataFolder)) view.Messages.push_back(std::move(*message));
    RemoveStaleTemporaryFiles(ctx_.DataFolder);
    if (auto message = seams_.LoadAVCheckList(ctx_.DataFolder)) view.Messages.push_back(std::move(*message));
    // The log's start state follows whether the cache's file was there, so it is chosen before the
    // load, which may set a damaged file aside.
    if (auto message = ctx_.EventLog.StartEventLog(ctx_.DataFolder, ctx_.Time.Now()))
        view.Messages.push_back(std::move(*message));
    if (auto message = seams_.LoadDetectedCache(ctx_.DataFolder))
        view.Messages.push_back(std::move(*message));
    LoadSettings(view);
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

void MonitorSession::LoadSettings(SessionStartView& view) {
    const SettingsFileRead loaded = ctx_.SettingsFile.Load(ctx_.Options);
    if (!loaded.Values) {
        // Every option keeps its default; the password is not read and the terms are not shown.
        view.Messages.push_back(loaded.State == StoredFileState::Missing ? "Could not open settings file!"
                                                                         : ctx_.SettingsFile.HeldMessage());
        return;
    }
    Settings& options = ctx_.Options;
    options = *loaded.Values;
    if (options.Left && options.Top)
        view.Settings.Position = PlaceSavedWindow({*options.Left, *options.Top}, ctx_.Monitors);
    // Nothing is registered or removed at start-up: the entry is only probed.
    view.Settings.Autorun = AutorunAtStart(ctx_.OS, options.CheckBoxRunAtStartup);
    // A core index beyond this machine's selector (fewer processors than when saved) keeps the
    // selection made at start-up.
    if (options.MCCPUSelect && *options.MCCPUSelect < static_cast<int>(view.CoreSelectorItems.size())) {
        ctx_.Cpu.Select(*options.MCCPUSelect);
        view.SelectedCore = ctx_.Cpu.SelectedIndex();
    }
    // Setting the box from the file runs its click, which makes a missing launcher.
    if (options.CheckBoxLink) {
        if (auto message = ctx_.SettingsEffects.KeepShortcut(true)) view.Messages.push_back(*message);
    }
    const PasswordFileRead password = ReadPasswordFile(ctx_.DataFolder / PasswordFileName);
    if (password.Ok()) {
        view.Settings.Password = password.Password;
    } else {
        view.Messages.push_back(PasswordCheckErrorText);
    }
    view.Settings.ShowTerms = !options.TermsAccepted;
}

std::vector<std::string> MonitorSession::Close() {
    std::vector<std::string> errors;
    if (closed_) return errors;
    closed_ = true;
    if (const Status saved = ctx_.SettingsEffects.SaveSettings(); !saved)
        errors.push_back("Could not save the settings: " + saved.Error);
    if (const Status saved = seams_.SaveAVCheckList(ctx_.DataFolder); !saved)
        errors.push_back("Could not save the checked-process list: " + saved.Error);
    if (const Status saved = seams_.SaveDetectedCache(ctx_.DataFolder); !saved)
        errors.push_back("Could not save the detected-process cache: " + saved.Error);
    if (const Status saved = ctx_.EventLog.SaveEventLog(ctx_.DataFolder); !saved)
        errors.push_back("Could not save the detection event log: " + saved.Error);
    return errors;
}

}  // namespace korvane
