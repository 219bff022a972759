#pragma once

class QWidget;

namespace korvane {

// Places window at the top left of the available area of the monitor that shows reference and
// sizes its frame to that area less 2 pixels each way, as the list windows do on their first
// showing. Without a reference the primary monitor is used.
void FillMonitorOf(QWidget& window, const QWidget* reference);

// Centres window on owner and keeps it on the available area of the owner's monitor. Without an
// owner it is centred on the available area of the primary monitor.
void CentreOn(QWidget& window, const QWidget* owner);

}  // namespace korvane
