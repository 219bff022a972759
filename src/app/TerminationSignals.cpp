#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>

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

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) return;
    signalWriteFd = fds_[0];
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        while (::read(fds_[1], buffer, sizeof buffer) > 0) {
        }
        if (onSignal_) onSignal_();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : HandledSignals) ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    for (const int signal : HandledSignals) std::signal(signal, SIG_DFL);
    signalWriteFd = -1;
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}

void CloseProgramWindows(QWidget& mainWindow) {
    // A window that refuses to close stays; the bound keeps such a window from holding us here.
    for (int closed = 0; closed < 16; ++closed) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == &mainWindow || !modal->close()) break;
    }
    mainWindow.close();
}

}  // namespace korvane
