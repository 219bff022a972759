#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cpu/CpuName.h"
#include "monitor/GraphOptions.h"
#include "monitor/KorvaneContext.h"
#include "monitor/MonitorCycle.h"
#include "monitor/MonitorTable.h"
#include "monitor/StartupQuestions.h"

namespace korvane {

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
};

// The start-up and close sequences of one run, in their fixed order, through the subsystems'
// seams. The main window runs Start at its first showing and Close when it closes, and shows
// what it is told.
class MonitorSession {
public:
    MonitorSession(KorvaneContext& context, MonitorCycle& cycle);

    // The first showing, with the desktop's monitors in its order. Ends with the cycle started;
    // the caller then shows the messages and runs the cycle's timer.
    SessionStartView Start(const std::vector<MonitorInfo>& monitors);
    // The close, after the cycle's timer has stopped. Runs once; returns the errors of the files
    // that could not be written.
    std::vector<std::string> Close();

private:
    KorvaneContext& ctx_;
    MonitorCycle& cycle_;
    bool closed_ = false;
};

}  // namespace korvane
