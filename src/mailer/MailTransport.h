#pragma once

#include <functional>

#include "common/Result.h"
#include "mailer/MailMessage.h"
#include "mailer/SmtpEndpoint.h"

namespace korvane {

// Where the exchange stands when it ends.
struct SendOutcome {
    bool Connected = false;  // the server greeted and the session (TLS, login) was set up
    Status Result;           // the message was accepted, or why not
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
