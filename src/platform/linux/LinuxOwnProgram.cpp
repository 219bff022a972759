#include <unistd.h>

#include <system_error>

#include "platform/OwnProgram.h"

namespace korvane {

std::uint32_t OwnProcessId() { return static_cast<std::uint32_t>(::getpid()); }

std::filesystem::path OwnExecutablePath() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

}  // namespace korvane
