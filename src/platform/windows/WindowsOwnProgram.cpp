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

bool FolderWritable(const std::filesystem::path& folder) {
    // Access lists decide on Windows, and only a try tells their answer: a file that is gone when
    // its handle closes.
    const std::filesystem::path probe =
        folder / (L".korvane-write-probe-" + std::to_wstring(::GetCurrentProcessId()));
    const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

std::filesystem::path UserDataHome() {
    wchar_t buffer[32768];
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, 32768);
    if (length == 0 || length >= 32768) return {};
    return std::filesystem::path(std::wstring(buffer, length));
}

}  // namespace korvane
