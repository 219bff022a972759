#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mailer/MailSettings.h"

namespace korvane {

// How long the exchange waits. Each bound is on a lack of progress, never on the whole exchange, so
// a large attachment to a slow server goes through as long as the server keeps taking it.
struct SmtpWaits {
    int ConnectSeconds = 15;  // the greeting counts as connecting
    int ReplySeconds = 30;    // each server reply
    int StalledSeconds = 60;  // the message moving at less than a byte a second
};

// How one SMTP exchange is made. Certificates and host names are always verified; only the set
// of trusted roots can change.
struct SmtpEndpoint {
    std::string Host;
    int Port = 25;
    bool ImplicitTls = false;      // TLS from the first byte (port 465)
    bool RequireStartTls = false;  // STARTTLS after the greeting, or no exchange at all
    bool SendCredentials = false;
    std::string User;
    std::string Password;
    // Trusted roots in place of the system's; empty for the system's.
    std::string CaFile;
    SmtpWaits Waits;
};

// What the mail settings make of the exchange, with a log line for each choice the settings ask
// for that is not made as asked.
struct EndpointChoice {
    SmtpEndpoint Endpoint;
    std::vector<std::string> Notes;
};

// The port comes from the port list unless portOverride is given (tests serve on a port of
// their own; the TLS choice still follows the list entry).
EndpointChoice ChooseEndpoint(const MailSettings& settings, const std::string& password,
                              std::optional<int> portOverride = std::nullopt);

// True for a host that names this machine: "localhost" or a loopback address.
bool IsLoopbackHost(const std::string& host);

}  // namespace korvane
