#pragma once

class QWidget;

namespace korvane {

// Places window at the top left of the monitor that shows reference and sizes it to that
// monitor less 2 pixels each way, as the list windows do on their first showing. Without a
// reference the primary monitor is used.
void FillMonitorOf(QWidget& window, const QWidget* reference);

}  // namespace korvane
