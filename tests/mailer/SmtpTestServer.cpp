/*
 * Runs a Python SMTP server as a child process for one test, in a folder of its own with a mode
 * and the expected password, and waits until it has written its listening port. The accessors read
 * the files the server records in that folder. The destructor stops and reaps the child.
 * UnusedPort returns a loopback port that nothing listens on.
 */
#include "mailer/SmtpTestServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/FileBytes.h"

extern char** environ;

namespace korvane::test {
SmtpTestServer::SmtpTestServer(const std::string& mode, const std::string& password) {
    // Debian's interpreter, the one with the aiosmtpd package.
    const std::string python = "/usr/bin/python3";
    const std::string script = KORVANE_SMTP_HARNESS;
    const std::string folder = folder_.string();
    // A null-terminated argument list: script, folder, mode and password. The casts only suit
    // posix_spawn's signature, and the strings outlive the call.
    std::vector<char*> argv{const_cast<char*>(python.c_str()),   const_cast<char*>(script.c_str()),
                            const_cast<char*>(folder.c_str()),   const_cast<char*>(mode.c_str()),
                            const_cast<char*>(password.c_str()), nullptr};
    if (posix_spawn(&pid_, python.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + python);
    // The server writes its port once it listens; making its certificates takes a moment.
    const auto portFile = folder_ / "port";
    // Polls at most 1200 times at 50 ms each, up to 60 seconds, for the port file.
    for (int i = 0; i < 1200 && !std::filesystem::exists(portFile); ++i) {
        int status = 0;
        // A child that has already exited will never write the port, so this fails at once instead
        // of waiting out the bound. Setting pid_ to -1 stops the destructor from signalling a
        // reaped process.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("the SMTP test server ended before it listened");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    port_ = std::stoi(ReadBytes(portFile));
}

SmtpTestServer::~SmtpTestServer() {
    // Nothing to stop when the child already ended in the constructor.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Reaps the child so it does not stay a zombie and its port is free for the next server.
    waitpid(pid_, &status, 0);
}

// Each accessor rereads its file, so it reflects whatever the server has written by the time of
// the call.
std::string SmtpTestServer::Summary() const { return ReadBytes(folder_ / "summary.txt"); }
std::string SmtpTestServer::Body() const { return ReadBytes(folder_ / "body.txt"); }
std::string SmtpTestServer::Auth() const { return ReadBytes(folder_ / "auth.txt"); }

int UnusedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zero-initialised address asks for port 0, so the kernel picks a free one. The socket
    // never listens and is closed, so connecting to that port is refused while it stays unused.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

}  // namespace korvane::test
