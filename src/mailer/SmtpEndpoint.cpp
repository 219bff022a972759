/*
 * Turns mail settings and a password into an SMTP endpoint. The port index decides implicit TLS,
 * and the TLS box decides STARTTLS. Credentials go out only over encryption or to this machine,
 * and a note is logged for each setting not followed as asked.
 */
#include "mailer/SmtpEndpoint.h"

#include "common/AsciiCase.h"
#include "platform/NetworkAddress.h"

namespace korvane {

bool IsLoopbackHost(const std::string& host) {
    if (EqualsIgnoreAsciiCase(host, "localhost")) return true;
    // An IPv4 text is judged by its loopback flag. Any other text is tried as IPv6, with brackets
    // stripped, so "[::1]" is read as "::1".
    if (const Ipv4Reading v4 = ReadIpv4Address(host); v4.IsAddress) return v4.IsLoopback;
    std::string bare = host;
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']') bare = bare.substr(1, bare.size() - 2);
    return IsIpv6Loopback(bare);
}

EndpointChoice ChooseEndpoint(const MailSettings& settings, const std::string& password,
                              std::optional<int> portOverride) {
    EndpointChoice choice;
    SmtpEndpoint& e = choice.Endpoint;
    e.Host = settings.Server;
    e.Port = portOverride.value_or(PortOfIndex(settings.PortIndex));
    // Port 465 speaks TLS from the first byte; STARTTLS belongs to 25 and 587.
    e.ImplicitTls = settings.PortIndex == 1;
    e.RequireStartTls = settings.UseTls && !e.ImplicitTls;
    const bool encrypted = e.ImplicitTls || e.RequireStartTls;
    if (encrypted && (settings.SslMethodIndex == 1 || settings.SslMethodIndex == 3))
        choice.Notes.push_back("SSL 2.0 and 3.0 are no longer available: sending with TLS 1.2 or newer");
    e.User = settings.Sender;
    e.Password = password;
    // Index 0 with TLS off and a remote host gives no encryption, so the password is held back and
    // a note says so.
    e.SendCredentials = encrypted || IsLoopbackHost(e.Host);
    if (!e.SendCredentials)
        choice.Notes.push_back("Password not sent: the connection to " + e.Host + " is not encrypted");
    return choice;
}

}  // namespace korvane
