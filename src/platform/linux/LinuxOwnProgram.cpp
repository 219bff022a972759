#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/OwnProgram.h"

namespace korvane {

std::uint32_t OwnProcessId() { return static_cast<std::uint32_t>(::getpid()); }

std::filesystem::path OwnExecutablePath() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

bool FolderWritable(const std::filesystem::path& folder) {
    std::error_code error;
    // Creating a file takes both writing and entering; access() also answers no on a read-only mount.
    return std::filesystem::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path UserDataHome() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored like an unset one.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') return data;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "share";
    return {};
}

}  // namespace korvane
