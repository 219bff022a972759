#pragma once

#include <QObject>

#include "app/KorvaneContext.h"
#include "monitor/MonitorCycle.h"
#include "monitor/MonitorSession.h"
#include "processes/ProcessSnapshot.h"

namespace korvane {

class TMainForm;

// The run behind the panel: the process snapshot, the monitoring cycle and the start-up and close
// sequences. Built after the panel and the subsystems they drive, it answers the panel's signals:
// the session starts at the first showing, the cycle steps on the draw timer, and the session
// closes when the panel closes.
class PanelRun : public QObject {
public:
    PanelRun(TMainForm& panel, KorvaneContext& context, SubsystemSeams& seams, DialogServices& services);
    MonitorCycle& Cycle() { return cycle_; }

private:
    ProcessSnapshot snapshot_;
    MonitorCycle cycle_;
    MonitorSession session_;
};

}  // namespace korvane
