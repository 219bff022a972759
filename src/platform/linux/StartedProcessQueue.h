#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Platform.h"
#include "platform/linux/ProcConnector.h"

namespace korvane {

// The started processes the listener keeps until the window thread takes them: each exec is read
// through the platform at once, and kept unless its executable is known or kept already, up to a
// limit past which starts are counted as dropped. Safe to use from two threads.
class StartedProcessQueue {
public:
    StartedProcessQueue(Platform& platform, std::size_t limit);

    // One event of the connector; anything but an exec is of no interest here. executedFile is the
    // program file the kernel announced for that start, if any: the path when the process has
    // already ended.
    void Handle(const ProcConnectorEvent& event, const std::string& executedFile = {});
    // Announcements the kernel could not deliver, the socket's buffer being full.
    void CountDropped(std::uint64_t count);

    void MarkKnown(const std::vector<std::string>& paths);
    void ForgetKnown();
    StartedProcesses Take();

private:
    Platform& platform_;
    const std::size_t limit_;
    std::mutex mutex_;
    std::unordered_set<std::string> known_;
    std::unordered_set<std::string> kept_;
    StartedProcesses pending_;
};

}  // namespace korvane
