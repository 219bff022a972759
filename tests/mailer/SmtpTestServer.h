#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/TempFolder.h"

namespace korvane::test {

// The loopback SMTP server of smtp_harness.py in a folder of its own, with the certificate
// authority it made: started by the constructor (once it listens), stopped by the destructor.
class SmtpTestServer {
public:
    SmtpTestServer(const std::string& mode, const std::string& password);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    int Port() const { return port_; }
    std::string CaFile() const { return (folder_ / "ca.pem").string(); }
    // What the server received: the summary lines, the decoded body, the login; empty if nothing.
    std::string Summary() const;
    std::string Body() const;
    std::string Auth() const;

private:
    TempFolder folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A loopback port on which nothing listens (bound once, then released).
int UnusedPort();

}  // namespace korvane::test
