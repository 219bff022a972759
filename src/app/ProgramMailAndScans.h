#pragma once

#include "ui/MailAndScanServices.h"

namespace korvane {

class Antivirus;
class DialogServices;
class WarningReporter;

// The mailer's test message and the antivirus scans, as the windows start them.
class ProgramMailAndScans final : public MailAndScanServices {
public:
    ProgramMailAndScans(WarningReporter& warnings, Antivirus& antivirus, DialogServices& dialogs)
        : warnings_(warnings), antivirus_(antivirus), dialogs_(dialogs) {}

    void SendTestMessage() override;
    bool AntivirusDetected() const override;
    void StartProcessScan(const std::string& path) override;
    bool StartMemoryScan() override;

private:
    WarningReporter& warnings_;
    Antivirus& antivirus_;
    DialogServices& dialogs_;
};

}  // namespace korvane
