#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "platform/Platform.h"

namespace korvane {

// Where the desktop looks for the entries: the autostart folder ($XDG_CONFIG_HOME/autostart,
// ~/.config/autostart by default) and the desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs,
// ~/Desktop by default).
struct XdgFolders {
    std::filesystem::path Autostart;
    std::filesystem::path Desktop;
};

// The folders for this user, from the environment and user-dirs.dirs.
XdgFolders XdgFoldersOfUser();
// XDG_DESKTOP_DIR of a user-dirs.dirs text, with $HOME resolved; empty when it names none.
std::optional<std::filesystem::path> ParseDesktopFolder(std::string_view userDirs,
                                                        const std::filesystem::path& home);

// The Exec value that starts program, quoted and escaped by the Desktop Entry rules, so a path
// with spaces, quotes, backslashes or % starts the same file; and back from such a value to the
// program it starts.
std::string DesktopEntryExec(const std::filesystem::path& program);
std::optional<std::filesystem::path> ExecProgram(std::string_view execValue);

// The autostart entry and the desktop launcher as desktop entry files named after the entry name.
// Nothing outside is started: the desktop reads the files itself.
class XdgLaunchers {
public:
    explicit XdgLaunchers(XdgFolders folders) : folders_(std::move(folders)) {}

    Status CreateAutorunEntry(const std::string& name, const std::filesystem::path& program);
    Status RemoveAutorunEntry(const std::string& name);
    // Present, not Hidden, and its Exec starts program.
    bool AutorunEntryExists(const std::string& name, const std::filesystem::path& program) const;
    // The launcher is made executable, with Path the target's folder; an existing one is kept.
    Result<ShortcutChange> EnsureDesktopShortcut(const std::string& name, const std::filesystem::path& target,
                                                 bool wanted);

    static AutorunTexts Wording();

private:
    XdgFolders folders_;
};

}  // namespace korvane
