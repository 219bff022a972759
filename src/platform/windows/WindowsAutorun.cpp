// windows.h comes before the headers that build on it (sockets first, where used).
// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

#include <algorithm>
#include <chrono>

#include "platform/windows/WideText.h"
#include "platform/windows/WindowsPlatform.h"
#include "platform/windows/WindowsPrograms.h"
#include "platform/windows/WindowsShell.h"

namespace korvane {

namespace {

// How long a run of schtasks may take before it counts as failed.
constexpr std::chrono::seconds SchtasksBound{15};

// A path as a command the system starts: quoted, so a folder with a blank in it is never taken
// for a program of its own.
std::string QuotedCommand(const std::filesystem::path& program) {
    return "\"" + windows::PathText(program) + "\"";
}

std::filesystem::path DesktopFolder() {
    wchar_t* folder = nullptr;
    std::filesystem::path desktop;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &folder))) desktop = folder;
    ::CoTaskMemFree(folder);
    return desktop;
}

bool Contains(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
           }) != text.end();
}

}  // namespace

AutorunTexts WindowsPlatform::AutorunWording() {
    return {
        .EntryHint = "Auto run with Windows using Task Scheduler",
        .ValueHint =
            "Auto run with Windows using Registry: "
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
        .NoEntryHint = "Auto run with Windows",
        .RunAtStartupHint =
            "Run with Task Scheduler or with Registry - You may need Admin rights for proper "
            "functionality",
        .LinkHint = "Automatically create desktop shortcut. Includes Admin privileges of the link.",
        .LinkCreated =
            "A shortcut has been auto created on your Desktop and includes runas Admin privileges!",
        .CreateFailed =
            "Could not set Auto start using Task Scheduler or using the Registry! Try again later or "
            "with higher privileges!",
        .RemoveFailed =
            "Could not unregister Auto start using Task Scheduler or using the Registry! Try again with "
            "higher privileges!",
    };
}

Status WindowsPlatform::CreateAutorunEntry(const std::string& name, const std::filesystem::path& program,
                                           const std::string& user) {
    // A task at logon with the highest rights first; where the scheduler refuses it, the Run value.
    const auto task = windows::RunToEnd({"schtasks", "/create", "/TN", name, "/TR", QuotedCommand(program),
                                         "/SC", "ONLOGON", "/RL", "HIGHEST", "/RU", user, "/IT", "/F"},
                                        SchtasksBound);
    if (task && task->ExitCode == 0) return Status::Success();
    return windows::WriteRunValue(name, QuotedCommand(program));
}

Status WindowsPlatform::RemoveAutorunEntry(const std::string& name) {
    // Both kinds go, so that no entry is left behind to start the program again.
    if (AutorunTaskExists(name, {})) {
        const auto task = windows::RunToEnd({"schtasks", "/delete", "/F", "/TN", name}, SchtasksBound);
        if (!task || task->ExitCode != 0) {
            return Status::Failure("schtasks could not delete the task " + name +
                                   (task ? ": " + task->Output : std::string()));
        }
    }
    return windows::DeleteRunValue(name);
}

bool WindowsPlatform::AutorunTaskExists(const std::string& name, const std::filesystem::path& program) {
    const auto query = windows::RunToEnd({"schtasks", "/query", "/TN", name, "/XML"}, SchtasksBound);
    if (!query || query->ExitCode != 0) return false;
    return program.empty() || Contains(query->Output, windows::PathText(program));
}

bool WindowsPlatform::AutorunValueExists(const std::string& name) {
    const auto value = windows::ReadRunValue(name);
    return value && !value->empty();
}

Result<ShortcutChange> WindowsPlatform::EnsureDesktopShortcut(const std::string& /*name*/,
                                                              const std::filesystem::path& target,
                                                              bool wanted) {
    const std::filesystem::path desktop = DesktopFolder();
    if (desktop.empty()) return Result<ShortcutChange>::Failure("The desktop folder is unknown");
    // Named after the program's file, as the shell names a shortcut it makes.
    const std::filesystem::path link = desktop / (target.stem().native() + L".lnk");
    const bool present = ::GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!wanted) {
        if (!present) return ShortcutChange::Unchanged;
        if (!::DeleteFileW(link.c_str())) {
            return Result<ShortcutChange>::Failure(windows::Describe(link, ::GetLastError()));
        }
        return ShortcutChange::Removed;
    }
    if (present) return ShortcutChange::Unchanged;
    if (const Status written = windows::WriteShellLink(link, target, "Korvane"); !written) {
        return Result<ShortcutChange>::Failure(written.Error);
    }
    return ShortcutChange::Created;
}

}  // namespace korvane
