/*
 * Builds the sender with the gauge picture and the rules over it, and serves as their log: each
 * line goes to the event log, then the panel is told.
 */
#include "app/ProgramNotifications.h"

#include "common/Utf8Path.h"
#include "monitor/MainForm.h"

namespace korvane {

ProgramNotifications::ProgramNotifications(KorvaneContext& context, TMainForm& mainForm)
    : ctx_(context),
      mainForm_(mainForm),
      sender_(Utf8FromPath(context.ProgramFolder / "pic" / "gauge.bmp")),
      rules_(context.Export, context.Time, sender_, *this) {}

void ProgramNotifications::AddEventLogLine(const std::string& line) {
    ctx_.EventLog.Append(line);
    mainForm_.DetectedEventLogGrew();
}

}  // namespace korvane
