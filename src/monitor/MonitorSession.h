#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/KorvaneContext.h"
#include "cpu/CpuName.h"
#include "monitor/GraphOptions.h"
#include "monitor/MonitorCycle.h"
#include "monitor/MonitorTable.h"
#include "monitor/StartupQuestions.h"
#include "monitor/SubsystemSeams.h"
#include "settings/Autorun.h"

namespace korvane {

// What the settings files gave the windows at the start-up, beyond the options record.
struct SettingsStartView {
    // The main window's place; absent without a saved one, when the system places it.
    std::optional<WindowPosition> Position;
    // The autorun icon, its hint and the settings window's result label; absent without a file.
    std::optional<AutorunView> Autorun;
    // The settings window's password field: empty unless settings.dat checks out.
    std::string Password;
    // The end-user terms are shown, modally, after the messages.
    bool ShowTerms = false;
};

// What the main window shows after the start-up, in this order: the processor texts and the
// core selectors, the monitors' hint, the messages (shown without holding up the start or the
// cycle), the display options, the status line once the timer runs, and the invitation to ask.
struct SessionStartView {
    CpuNameTexts ProcessorTexts;
    std::vector<std::string> CoreSelectorItems;
    int SelectedCore = 0;
    std::optional<std::string> MultipleMonitorsHint;
    std::vector<std::string> Messages;
    GraphOptionView GraphOptions{};
    // The background picture of the graph; none while the background option is off.
    std::optional<std::string> BackgroundPicture;
    std::string StatusLine;
    std::optional<Invitation> InvitationToAsk;
    SettingsStartView Settings;
};

// The start-up and close sequences of one run, in their fixed order, through the subsystems'
// seams. The main window runs Start at its first showing and Close when it closes, and shows
// what it is told.
class MonitorSession {
public:
    MonitorSession(KorvaneContext& context, SubsystemSeams& seams, MonitorCycle& cycle);

    // The first showing, with the desktop's monitors in its order. Ends with the cycle started;
    // the caller then shows the messages and runs the cycle's timer.
    SessionStartView Start(const std::vector<MonitorInfo>& monitors);
    // The close, after the cycle's timer has stopped. Runs once; returns the errors of the files
    // that could not be written.
    std::vector<std::string> Close();

private:
    // The settings step: reads settings.ini into the options record and settings.dat, in the
    // start-up's order; the messages go to view.Messages.
    void LoadSettings(SessionStartView& view);

    KorvaneContext& ctx_;
    SubsystemSeams& seams_;
    MonitorCycle& cycle_;
    bool closed_ = false;
};

}  // namespace korvane
