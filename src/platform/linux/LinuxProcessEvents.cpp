#include "platform/linux/LinuxProcessEvents.h"

#include <linux/connector.h>
#include <linux/netlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "common/TextFile.h"
#include "platform/ThreadName.h"
#include "platform/linux/FanotifyEvents.h"

namespace korvane {
namespace {

// Room for a burst of starts while the thread is busy reading the ones before.
constexpr int ReceiveBufferBytes = 4 * 1024 * 1024;
// How long the kernel may take to answer the request to listen.
constexpr int AnswerWaitMs = 1000;

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

LinuxProcessEvents::LinuxProcessEvents(Platform& platform, std::size_t queueLimit)
    : queue_(platform, queueLimit) {
    reason_ = Listen();
    if (!reason_.empty()) return;
    // Without the filter every message still comes; it only spares the thread's wake-ups.
    const std::vector<sock_filter> filter = ProcConnectorEventFilter();
    const sock_fprog program{static_cast<unsigned short>(filter.size()),
                             const_cast<sock_filter*>(filter.data())};
    static_cast<void>(::setsockopt(socket_, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program));
    // Without the rights to watch files the connector alone still tells of most starts.
    static_cast<void>(
        files_.Watch(ExecutableMountPoints(ReadFileBytes("/proc/self/mountinfo").value_or(""))));
    thread_ = std::thread([this] {
        NameThisThread("process-events");
        Run();
    });
}

LinuxProcessEvents::~LinuxProcessEvents() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        // An eventfd only refuses a write at its maximum count, which one wake never reaches.
        [[maybe_unused]] const ssize_t woke = ::write(wake_, &one, sizeof one);
        thread_.join();
    }
    if (socket_ >= 0) {
        const std::string ignore = ProcConnectorListenRequest(false, 0);
        // Best effort: closing the socket below ends the subscription in any case.
        [[maybe_unused]] const ssize_t told = ::send(socket_, ignore.data(), ignore.size(), MSG_DONTWAIT);
        ::close(socket_);
    }
    if (wake_ >= 0) ::close(wake_);
}

std::string LinuxProcessEvents::Listen() {
    socket_ = ::socket(PF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_CONNECTOR);
    if (socket_ < 0) return ErrnoText(errno);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = CN_IDX_PROC;
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return ErrnoText(errno);
    // A larger buffer than an ordinary user may ask for is granted with the same capability.
    if (::setsockopt(socket_, SOL_SOCKET, SO_RCVBUFFORCE, &ReceiveBufferBytes, sizeof ReceiveBufferBytes) !=
        0)
        static_cast<void>(
            ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &ReceiveBufferBytes, sizeof ReceiveBufferBytes));
    const std::string request = ProcConnectorListenRequest(true, 0);
    if (::send(socket_, request.data(), request.size(), 0) < 0) return ErrnoText(errno);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) return ErrnoText(errno);

    // The kernel answers the request; events of other listeners may come before the answer.
    std::array<char, 8192> buffer;
    for (;;) {
        pollfd wait{socket_, POLLIN, 0};
        const int ready = ::poll(&wait, 1, AnswerWaitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return "the kernel did not answer the request for process events";
        const ssize_t got = ::recv(socket_, buffer.data(), buffer.size(), 0);
        if (got < 0) {
            if (errno == EINTR || errno == ENOBUFS) continue;
            return ErrnoText(errno);
        }
        const ProcConnectorMessages messages =
            ParseProcConnectorDatagram(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        for (const ProcConnectorEvent& event : messages.Events)
            if (event.Kind == ProcConnectorKind::Ack)
                return event.Error == 0 ? "" : ErrnoText(static_cast<int>(event.Error));
    }
}

void LinuxProcessEvents::Run() {
    std::array<char, 65536> buffer;
    for (;;) {
        std::array<pollfd, 3> wait{
            {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}, {files_.Descriptor(), POLLIN, 0}}};
        if (::poll(wait.data(), wait.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (wait[1].revents != 0) return;
        if (wait[2].revents != 0) files_.Drain();
        if (wait[0].revents == 0) continue;
        const ssize_t got = ::recv(socket_, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got < 0) {
            // The kernel tells only that some announcements could not be delivered, not how many.
            if (errno == ENOBUFS) queue_.CountDropped(1);
            if (errno == EINTR || errno == EAGAIN || errno == ENOBUFS) continue;
            return;
        }
        HandleDatagram(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
}

void LinuxProcessEvents::HandleDatagram(std::string_view bytes) {
    bool drained = false;
    for (const ProcConnectorEvent& event : ParseProcConnectorDatagram(bytes).Events) {
        if (event.Kind == ProcConnectorKind::Exec) {
            // An exec opens its files before it is announced, so their announcements are waiting by
            // now; the other events, far more frequent, cost no read.
            if (!std::exchange(drained, true)) files_.Drain();
            queue_.Handle(event, files_.Take(event.PID));
        } else if (event.Kind == ProcConnectorKind::Exit) {
            files_.Forget(event.PID);
        }
    }
}

}  // namespace korvane
