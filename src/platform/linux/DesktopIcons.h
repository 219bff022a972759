#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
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

// The largest icon picture read; a real icon is a few kilobytes, a scalable one rarely 100.
inline constexpr std::size_t IconFileLimitBytes = 2 * 1024 * 1024;

// At most maxBytes of a regular file, opened without blocking and examined before it is read, so
// a FIFO, a device or a socket in its place is never read. Nothing when it is not a regular file
// or cannot be read, or when it is larger than maxBytes unless prefixWillDo (then its first
// maxBytes).
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           bool prefixWillDo);

// The icons of installed programs: the desktop entry whose TryExec or first word of Exec is the
// executable (a bare name found on the search path), and its icon picture (PNG, SVG or XPM, as
// stored) from the hicolor theme or the pixmaps folder. An icon is read only from a regular file
// of at most IconFileLimitBytes inside the icon folders. The entries are read once, at the first
// question.
class DesktopIcons {
public:
    // dataFolders: the XDG data folders, most important first (applications/, icons/ and pixmaps/
    // are looked for in each); searchPath: the folders a bare program name is looked for in.
    DesktopIcons(std::vector<std::filesystem::path> dataFolders,
                 std::vector<std::filesystem::path> searchPath);
    // The folders of the environment (XDG_DATA_HOME, XDG_DATA_DIRS, PATH) with their defaults.
    static DesktopIcons FromEnvironment();

    // The picture of the executable's icon; a failure when no entry starts it or its icon has no
    // picture that can be read.
    Result<std::string> IconOf(const std::filesystem::path& executable);

private:
    void Build();
    std::string Resolve(const std::string& program) const;
    // The icons/ and pixmaps/ folders of every data folder.
    std::vector<std::filesystem::path> IconFolders() const;
    // The files an entry's Icon value may name, in order of preference.
    std::vector<std::filesystem::path> IconCandidates(const std::string& icon) const;

    std::vector<std::filesystem::path> dataFolders_;
    std::vector<std::filesystem::path> searchPath_;
    std::once_flag built_;
    std::unordered_map<std::string, std::string> iconByProgram_;  // canonical path -> icon name
};

}  // namespace korvane
