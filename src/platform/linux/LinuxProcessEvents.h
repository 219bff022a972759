#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "platform/linux/ExecutedFiles.h"
#include "platform/linux/StartedProcessQueue.h"

namespace korvane {

// The kernel's announcements of started programs through the netlink process connector, read on
// a thread of their own. Listening needs the network-administration capability (CAP_NET_ADMIN):
// without it the source is not available and says why. With the system-administration capability
// as well, the files the kernel opens for each exec are watched too, so that a program which has
// ended before its /proc entry could be read is still known by its path.
class LinuxProcessEvents final : public ProcessEventSource {
public:
    // platform reads each started process; it must be safe to call from another thread.
    LinuxProcessEvents(Platform& platform, std::size_t queueLimit);
    ~LinuxProcessEvents() override;
    LinuxProcessEvents(const LinuxProcessEvents&) = delete;
    LinuxProcessEvents& operator=(const LinuxProcessEvents&) = delete;

    bool Available() const override { return reason_.empty(); }
    std::string UnavailableReason() const override { return reason_; }
    void MarkKnown(const std::vector<std::string>& paths) override { queue_.MarkKnown(paths); }
    void ForgetKnown() override { queue_.ForgetKnown(); }
    StartedProcesses TakeStartedProcesses() override { return queue_.Take(); }

private:
    // Opens the socket and asks for the events; the reason when they cannot be had.
    std::string Listen();
    void Run();
    // The connector's events of one datagram; an exec is matched with the file announced for it.
    void HandleDatagram(std::string_view bytes);

    StartedProcessQueue queue_;
    ExecutedFiles files_;
    int socket_ = -1;
    int wake_ = -1;  // an eventfd that ends the thread's wait
    std::string reason_;
    std::thread thread_;
};

}  // namespace korvane
