#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "mailer/MailSources.h"
#include "mailer/MailTransport.h"
#include "mailer/TavrelHost.h"

namespace korvane {

// What only the tests change: the port the server listens on, the roots it is trusted by and how
// long the exchange waits. The shipped program always runs with the defaults.
struct TavrelOptions {
    std::optional<int> PortOverride;
    std::string CaFile;
    SmtpWaits Waits;
};

// One run of the mailer: the start, then, from the timer, the send of tmp/email.txt with its
// attachments, the log and the clean-up. Whatever fails, the report stays for the next run.
class TavrelRun {
public:
    TavrelRun(std::filesystem::path programFolder, TavrelHost& host, MailSources& sources,
              MailTransport& transport, Clock& clock, TavrelOptions options = {});

    // The window's first showing.
    void Start();
    // The whole send, ending with the window closed.
    void SendReport();

    const std::vector<std::string>& LogLines() const { return log_; }
    // The report was accepted by the server; false until a send succeeded.
    bool Succeeded() const { return succeeded_; }

private:
    void Log(const std::string& text);
    void WriteLog();
    // Prepares the message; false when there is nothing that can be sent.
    bool PrepareMessage(const MailSettings& settings, const std::string& password, MailMessage& message,
                        SmtpEndpoint& endpoint);
    void Attach(MailMessage& message, const std::filesystem::path& path, const std::string& logText);
    void CleanUp(bool graphAttach);

    std::filesystem::path programFolder_;
    std::filesystem::path logPath_;
    TavrelHost& host_;
    MailSources& sources_;
    MailTransport& transport_;
    Clock& clock_;
    TavrelOptions options_;
    std::vector<std::string> log_;
    bool succeeded_ = false;
};

}  // namespace korvane
