#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "common/PictureFormat.h"
#include "common/Result.h"
#include "platform/Platform.h"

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
    std::string Package;  // the installed packages that list the file, joined by ", "; empty when none
};

// The texts of what the platform told of the file at path.
FileProperties DescribeFile(const std::filesystem::path& path, const FileInfo& info,
                            const NumberSeparators& separators);

// Reads file properties through the platform for the windows, which never ask the platform
// themselves.
class FilePropertiesReader {
public:
    FilePropertiesReader(Platform& platform, NumberSeparators separators)
        : platform_(platform), separators_(std::move(separators)) {}

    // The properties of the file itself (a link is described, not followed); the system's error
    // text when it cannot be examined.
    Result<FileProperties> Read(const std::filesystem::path& path) const;

    // The path text as the windows give it: trimmed, tried with "sysnative" for "system32" first
    // and, when that fails, once more with "sysnative" spelled "system32".
    Result<FileProperties> ReadNative(std::string_view pathText) const;

private:
    Platform& platform_;
    NumberSeparators separators_;
};

}  // namespace korvane
