#pragma once

#include <string>

namespace korvane {

// The mailer's test message and the antivirus product's scans, as the windows start them.
class MailAndScanServices {
public:
    virtual ~MailAndScanServices() = default;

    // The mailer's test message: writes it and starts the mailer, and says so in the platform's
    // message box when the mailer cannot be started.
    virtual void SendTestMessage() = 0;

    // The antivirus product and its scans.
    virtual bool AntivirusDetected() const = 0;
    virtual void StartProcessScan(const std::string& path) = 0;
    // Starts the boot and memory scan; true when it started.
    virtual bool StartMemoryScan() = 0;
};

}  // namespace korvane
