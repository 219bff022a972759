/*
 * Turns the platform's FileInfo for one path into the texts of the properties window. DescribeFile
 * takes the name and folder from the path and passes each other field to a formatter in the
 * unnamed namespace. FilePropertiesReader::Read asks the platform and passes its error on
 * unchanged, and ReadNative trims the text and tries both spellings of the system folder before
 * each call to Read.
 */
#include "processes/FileProperties.h"

#include <cstdio>

#include "common/AsciiCase.h"
#include "common/TimeStampText.h"
#include "common/Utf8Path.h"
#include "processes/NativePath.h"

namespace korvane {

namespace {

// The permission bits as the system numbers them.
constexpr std::uint32_t SetUserId = 04000, SetGroupId = 02000, Sticky = 01000;
constexpr std::uint32_t OwnerExecute = 0100, GroupExecute = 0010, OthersExecute = 0001;

// Any execute bit, for owner, group or others, makes a regular file "executable"; a link names its
// target only when the platform gave one.
std::string TypeText(const FileInfo& info) {
    switch (info.Kind) {
        case FileKind::Regular:
            return (info.Mode & (OwnerExecute | GroupExecute | OthersExecute)) ? "regular file, executable"
                                                                               : "regular file";
        case FileKind::Folder:
            return "folder";
        case FileKind::SymbolicLink:
            return info.LinkTarget ? "symbolic link to " + *info.LinkTarget : "symbolic link";
        case FileKind::CharacterDevice:
            return "character device";
        case FileKind::BlockDevice:
            return "block device";
        case FileKind::NamedPipe:
            return "named pipe";
        case FileKind::Socket:
            return "socket";
        case FileKind::Unknown:
            break;
    }
    return "unknown";
}

// Gives the full byte count, then KB below 1024 KB and MB from there, both with two decimals:
// 1234567 bytes is 1205.63 KB, so it shows "1,234,567 bytes (1.18 MB)".
std::string SizeText(std::uint64_t bytes, const NumberSeparators& separators) {
    const double kb = static_cast<double>(bytes) / 1024.0;
    const std::string figure = kb < 1024.0 ? FormatFloat(",0.00", kb, separators) + " KB"
                                           : FormatFloat(",0.00", kb / 1024.0, separators) + " MB";
    return FormatFloat(",0", static_cast<double>(bytes), separators) + " bytes (" + figure + ")";
}

std::string PermissionsText(std::uint32_t mode) {
    std::string letters = "rwxrwxrwx";
    // Bit 0400 shifted right by i walks from owner read down to others execute, matching letter i;
    // each clear bit turns its letter into '-'.
    for (int i = 0; i < 9; ++i) {
        if (!(mode & (0400u >> i))) letters[i] = '-';
    }
    // Special bits take the execute letter's place, in lower case when execute is also set and
    // upper case when not, so 04755 reads "rwsr-xr-x (4755)".
    if (mode & SetUserId) letters[2] = (mode & OwnerExecute) ? 's' : 'S';
    if (mode & SetGroupId) letters[5] = (mode & GroupExecute) ? 's' : 'S';
    if (mode & Sticky) letters[8] = (mode & OthersExecute) ? 't' : 'T';
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode & 07777));
    return letters + " (" + octal + ")";
}

std::string TimeText(std::int64_t unixMs) {
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder; borrowing
    // a second keeps milliseconds in 0..999, and -1500 ms becomes -2 s and 500 ms.
    std::int64_t seconds = unixMs / 1000;
    std::int64_t milliseconds = unixMs % 1000;
    if (milliseconds < 0) {
        milliseconds += 1000;
        --seconds;
    }
    return TimeStampText(
        LocalDateTimeFromUnix(static_cast<std::time_t>(seconds), static_cast<int>(milliseconds)));
}

std::string Joined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

}  // namespace

FileProperties DescribeFile(const std::filesystem::path& path, const FileInfo& info,
                            const NumberSeparators& separators) {
    std::filesystem::path clean = path.lexically_normal();
    // A trailing separator leaves an empty file name, so "/usr/bin/" is taken as "/usr/bin",
    // giving the name "bin" and the folder "/usr"; the root alone becomes the name, with an empty
    // folder.
    if (!clean.has_filename() && clean != clean.root_path()) clean = clean.parent_path();
    FileProperties properties;
    properties.Name = Utf8FromPath(clean.has_filename() ? clean.filename() : clean);
    properties.Folder = clean.has_filename() ? Utf8FromPath(clean.parent_path()) : std::string();
    properties.Type = TypeText(info);
    properties.Size = SizeText(info.SizeBytes, separators);
    properties.Owner = info.Owner + ":" + info.Group;
    properties.Permissions = PermissionsText(info.Mode);
    properties.Modified = TimeText(info.ModifiedUnixMs);
    properties.Accessed = TimeText(info.AccessedUnixMs);
    properties.Package = Joined(info.Packages);
    return properties;
}

Result<FileProperties> FilePropertiesReader::Read(const std::filesystem::path& path) const {
    const Result<FileInfo> info = platform_.ReadFileInfo(path);
    if (!info) return Result<FileProperties>::Failure(info.Error());
    return DescribeFile(path, info.Value(), separators_);
}

Result<FileProperties> FilePropertiesReader::ReadNative(std::string_view pathText) const {
    const std::string path = SpellSysnative(TrimBlanks(pathText));
    auto properties = Read(PathFromUtf8(path));
    if (properties) return properties;
    // Reached only when the "sysnative" spelling failed; when the path holds neither word, both
    // spellings are the same text and the first failure is returned rather than read twice.
    const std::string other = SpellSystem32(path);
    if (other == path) return properties;
    return Read(PathFromUtf8(other));
}

}  // namespace korvane
