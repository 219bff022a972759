#include <windows.h>

#include "platform/OwnProgram.h"
#include "platform/windows/WideText.h"

namespace korvane {

std::uint32_t OwnProcessId() { return ::GetCurrentProcessId(); }

std::filesystem::path OwnExecutablePath() {
    // A path longer than MAX_PATH is possible with long-path support: the buffer grows until it fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return std::filesystem::path(buffer.substr(0, length));
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace korvane
