#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace korvane {

// Names from the system's user and group databases; none when the database has no entry.
std::optional<std::string> UserNameFor(uid_t uid);
std::optional<std::string> GroupNameFor(gid_t gid);

}  // namespace korvane
