#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Result.h"

namespace korvane {

// The keys of a desktop entry that say which program it starts and with which icon.
struct DesktopEntry {
    std::string Exec;
    std::string TryExec;
    std::string Icon;
};

// The [Desktop Entry] group of a .desktop file; other groups (actions) are left out.
DesktopEntry ParseDesktopEntry(std::string_view text);

// The icons of installed programs: the desktop entry whose TryExec or first word of Exec is the
// executable (a bare name found on the search path), and its icon as a PNG file of the hicolor
// theme or of the pixmaps folder. The entries are read once, at the first question.
class DesktopIcons {
public:
    // dataFolders: the XDG data folders, most important first (applications/, icons/ and pixmaps/
    // are looked for in each); searchPath: the folders a bare program name is looked for in.
    DesktopIcons(std::vector<std::filesystem::path> dataFolders,
                 std::vector<std::filesystem::path> searchPath);
    // The folders of the environment (XDG_DATA_HOME, XDG_DATA_DIRS, PATH) with their defaults.
    static DesktopIcons FromEnvironment();

    // The PNG picture of the executable's icon; a failure when no entry starts it or its icon has no PNG.
    Result<std::string> IconOf(const std::filesystem::path& executable);

private:
    void Build();
    std::string Resolve(const std::string& program) const;
    std::string FindPng(const std::string& icon) const;

    std::vector<std::filesystem::path> dataFolders_;
    std::vector<std::filesystem::path> searchPath_;
    std::once_flag built_;
    std::unordered_map<std::string, std::string> iconByProgram_;  // canonical path -> icon name
};

}  // namespace korvane
