#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/PictureFormat.h"
#include "common/Result.h"

namespace korvane {

// What the properties window shows of one file, as texts.
struct FileProperties {
    std::string Name;
    std::string Folder;
    std::string Type;         // "regular file", "regular file, executable", "folder", "symbolic link to ..."
    std::string Size;         // "1,234,567 bytes (1.18 MB)"
    std::string Owner;        // "user:group"
    std::string Permissions;  // "rwxr-xr-x (0755)"
    std::string Modified;     // TimeStampText, local time
    std::string Accessed;
    std::string Package;      // the installed packages that list the file; empty when none
};

inline constexpr const char* DpkgInfoFolder = "/var/lib/dpkg/info";

// The properties of the file itself (a link is described, not followed); the system's error
// text when it cannot be examined.
Result<FileProperties> ReadFileProperties(const std::filesystem::path& path,
                                          const std::filesystem::path& dpkgInfoFolder = DpkgInfoFolder,
                                          const NumberSeparators& separators = {});

// The path text as the windows give it: trimmed, tried with "sysnative" for "system32" first and,
// when that fails, once more with "sysnative" spelled "system32".
Result<FileProperties> ReadFilePropertiesNative(std::string_view pathText,
                                                const std::filesystem::path& dpkgInfoFolder = DpkgInfoFolder,
                                                const NumberSeparators& separators = {});

// The names of the *.list files of the package database that list the path exactly, without
// ".list" and without an architecture suffix, joined by ", ". On a system whose /bin, /lib, ...
// are links into /usr the package lists may use either spelling, so both are looked for.
std::string OwningPackages(const std::filesystem::path& path, const std::filesystem::path& dpkgInfoFolder);

}  // namespace korvane
