/*
 * Passes each detection call on to one object. The status text, the event log's growth and
 * outdated details go to the detected-process window; the newest detection and the network text go
 * to the main window, the latter through SetInfo. Sounds go to the dialog services, and new
 * programs and changed executables to the program exports.
 */
#include "app/DetectionDisplay.h"

#include "app/ProgramExports.h"
#include "detection/DetectedProcForm.h"
#include "monitor/MainForm.h"
#include "ui/DialogServices.h"

namespace korvane {

void DetectionDisplay::ShowDetectionStatus(const std::string& text) { detected_.ShowStatus(text); }

void DetectionDisplay::ShowRecentlyDetected(const std::string& label, const std::string& hint) {
    main_.ShowRecentlyDetected(label, hint);
}

void DetectionDisplay::ShowNetActivity(const std::string& text) { main_.SetInfo(text); }

void DetectionDisplay::EventLogGrew(bool selectLast) { detected_.EventLogGrew(selectLast); }

void DetectionDisplay::DetailsOutdated() { detected_.DetailsOutdated(); }

void DetectionDisplay::PlaySound(const std::string& file) { services_.PlaySound(file); }

void DetectionDisplay::NewProgramFound(const std::string& name) { exports_.NewProgramFound(name); }
void DetectionDisplay::ExecutableChanged(const ExecutableChange& change) {
    exports_.ExecutableChanged(change);
}

}  // namespace korvane
