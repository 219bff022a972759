/*
 * Passes the windows' mail and scan requests to the warning reporter and the antivirus. A failed
 * test message comes back as text and is shown in a standard message dialog.
 */
#include "app/ProgramMailAndScans.h"

#include "antivirus/Antivirus.h"
#include "ui/DialogServices.h"
#include "warnings/WarningReporter.h"

namespace korvane {

void ProgramMailAndScans::SendTestMessage() {
    if (const auto failure = warnings_.SendTestMessage()) dialogs_.ShowStandardMessage(*failure);
}

bool ProgramMailAndScans::AntivirusDetected() const { return antivirus_.Detected(); }

void ProgramMailAndScans::StartProcessScan(const std::string& path) { antivirus_.StartProcessScan(path); }

bool ProgramMailAndScans::StartMemoryScan() { return antivirus_.StartMemoryScan(); }

}  // namespace korvane
