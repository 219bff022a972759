/*
 * Wires the panel's three signals to the run. The first showing starts the session and shows its
 * result, each cycle step ticks the monitoring cycle, and closing runs the session's close and
 * shows its errors.
 */
#include "app/PanelRun.h"

#include "monitor/MainForm.h"

namespace korvane {

// The member order matters: the snapshot is built before the cycle, which takes it, and the cycle
// is built before the session, which takes the cycle.
PanelRun::PanelRun(TMainForm& panel, KorvaneContext& context, SubsystemSeams& seams, DialogServices& services)
    : snapshot_(context.OS, context.Time, context.Separators, context.DataFolder, context.Options, seams,
                context.Bars, context.ProcList, context.State.Processes),
      cycle_(context.State, context.Memory, context.Cpu, context.CPULog, snapshot_, context.Options, panel,
             services, seams, context.Time, context.Random, context.Separators),
      session_(context, seams, cycle_) {
    // The connections end with this object or the panel, whichever goes first.
    connect(&panel, &TMainForm::FirstShowing, this,
            [this, &panel] { panel.ShowStart(session_.Start(panel.DesktopMonitors())); });
    connect(&panel, &TMainForm::CycleStep, this, [this] { cycle_.Tick(); });
    connect(&panel, &TMainForm::Closing, this, [this, &panel] { panel.ShowCloseErrors(session_.Close()); });
}

}  // namespace korvane
