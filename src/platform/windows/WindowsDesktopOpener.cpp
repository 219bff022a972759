// windows.h comes before the headers that build on it (sockets first, where used).
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "platform/DesktopOpener.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsCommandLine.h"

namespace korvane {

bool OpenWithDesktop(const std::string& target) {
    const std::wstring wide = windows::Wide(target);
    // A local path that is not there is not handed on: the shell would show its own error box.
    if (target.find("://") == std::string::npos &&
        ::GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

bool StartDetachedProgram(const std::string& path) {
    const std::filesystem::path program(windows::Wide(path));
    std::wstring commandLine = windows::CommandLineOf({path});
    const std::wstring folder = program.parent_path().native();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                          nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
        return false;
    }
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return true;
}

}  // namespace korvane
