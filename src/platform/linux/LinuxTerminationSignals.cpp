#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include "platform/TerminationSignalPipe.h"

namespace korvane {
namespace {

// A logout or a shutdown (SIGTERM), Ctrl+C (SIGINT), and the terminal or session going away (SIGHUP).
constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler can only reach a plain variable; it holds the write end of the pair.
volatile std::sig_atomic_t signalWriteFd = -1;

void OnTerminationSignal(int) {
    const char byte = 1;
    const int fd = signalWriteFd;
    if (fd >= 0) [[maybe_unused]]
        auto written = ::write(fd, &byte, 1);
}

class LinuxTerminationSignals final : public TerminationSignalPipe {
public:
    explicit LinuxTerminationSignals(const int (&fds)[2]) : fds_{fds[0], fds[1]} {
        signalWriteFd = fds_[0];
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : HandledSignals) ::sigaction(signal, &action, nullptr);
    }
    ~LinuxTerminationSignals() override {
        for (const int signal : HandledSignals) std::signal(signal, SIG_DFL);
        signalWriteFd = -1;
        for (int fd : fds_) ::close(fd);
    }
    LinuxTerminationSignals(const LinuxTerminationSignals&) = delete;
    LinuxTerminationSignals& operator=(const LinuxTerminationSignals&) = delete;

    std::intptr_t ReadableSocket() const override { return fds_[1]; }
    void Drain() override {
        char buffer[16];
        while (::read(fds_[1], buffer, sizeof buffer) > 0) {
        }
    }

private:
    int fds_[2];
};

}  // namespace

std::unique_ptr<TerminationSignalPipe> WatchTerminationSignals() {
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return nullptr;
    return std::make_unique<LinuxTerminationSignals>(fds);
}

}  // namespace korvane
