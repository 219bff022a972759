/*
 * Declares the libcurl-backed MailTransport; it cannot be copied because each instance holds
 * libcurl's global setup.
 */
#pragma once

#include "mailer/MailTransport.h"

namespace korvane {

// The SMTP exchange over libcurl.
class CurlSmtpTransport final : public MailTransport {
public:
    CurlSmtpTransport();
    ~CurlSmtpTransport() override;
    CurlSmtpTransport(const CurlSmtpTransport&) = delete;
    CurlSmtpTransport& operator=(const CurlSmtpTransport&) = delete;

    SendOutcome Send(const SmtpEndpoint& endpoint, const MailMessage& message,
                     const std::function<void()>& onConnected) override;
};

}  // namespace korvane
