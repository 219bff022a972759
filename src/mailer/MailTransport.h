#pragma once

#include <functional>

#include "common/Result.h"
#include "mailer/MailMessage.h"
#include "mailer/SmtpEndpoint.h"

namespace korvane {

// Where the exchange stands when it ends.
struct SendOutcome {
    // The server answered: it greeted, or began TLS on a port that speaks TLS first. A failure
    // after that (STARTTLS, certificate, login, a refused message) is a send error, not a
    // connection error.
    bool Connected = false;
    Status Result;  // the message was accepted, or why not, with the server's refusal when it gave one
};

// The SMTP exchange: connect, set up the session, send one message, quit.
class MailTransport {
public:
    virtual ~MailTransport() = default;
    // onConnected runs once the session is set up and before the message goes out.
    virtual SendOutcome Send(const SmtpEndpoint& endpoint, const MailMessage& message,
                             const std::function<void()>& onConnected) = 0;
};

}  // namespace korvane
