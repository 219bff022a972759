#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace korvane {

// One file-access announcement of the kernel's fanotify interface.
struct FanotifyEvent {
    std::uint64_t Mask = 0;  // what happened to the file (FAN_OPEN_EXEC ...)
    int Fd = -1;             // an open descriptor of the file, now owned by the reader; -1 for none
    std::int32_t PID = 0;    // the process that did it; 0 when it is outside this process's view
    bool operator==(const FanotifyEvent&) const = default;
};

struct FanotifyEvents {
    std::vector<FanotifyEvent> Events;
    // The bytes ended inside an event, or an event's lengths or version did not fit: the rest was left.
    bool Damaged = false;
};

// The events of one read of a fanotify descriptor. Every descriptor in Events must be closed by
// the caller, the events of no interest included.
FanotifyEvents ParseFanotifyEvents(std::string_view bytes);

// The mount points of /proc/self/mountinfo through which programs can be started: mounts with
// "noexec" are left out. A filesystem mounted in several places is listed each time, since one of
// its mount points may be hidden under a later mount.
std::vector<std::string> ExecutableMountPoints(std::string_view mountinfo);

}  // namespace korvane
