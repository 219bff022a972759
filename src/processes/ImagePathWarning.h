#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace korvane {

// A process of a pass whose executable path could not be read, and the system's reason.
struct UnreadImagePath {
    ProcessId PID = 0;
    std::string Name;
    std::string Reason;
};

// The panel's warning for the processes of one pass whose executable path could not be read: how
// many, the first few by name and PID with the reason, then the platform's advice when it has one
// (none when nothing the user can do would help). Empty when every path was read.
std::string ImagePathWarning(const std::vector<UnreadImagePath>& unread, std::string_view advice);

}  // namespace korvane
