/*
 * Collects what lstat reports about a path and turns it into a FileInfo: the file kind, size,
 * owner and group names (falling back to the numeric IDs), the permission bits, and the
 * modification and access times in Unix milliseconds. It also adds the installed packages that
 * list the path. OwningPackages normalizes the path and then asks the package index.
 * ReadVersionInfo builds its texts from the first of those packages that the index has fields for.
 * Icons come from the desktop icon lookup.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/UserDatabase.h"

namespace korvane {

namespace {

// Tests the file-type bits of st_mode one macro at a time, and a type that none of them matches
// becomes Unknown.
FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISLNK(mode)) return FileKind::SymbolicLink;
    if (S_ISCHR(mode)) return FileKind::CharacterDevice;
    if (S_ISBLK(mode)) return FileKind::BlockDevice;
    if (S_ISFIFO(mode)) return FileKind::NamedPipe;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    return FileKind::Unknown;
}

std::int64_t UnixMilliseconds(const timespec& time) {
    // Whole seconds scale to milliseconds and the nanoseconds are truncated, so tv_sec 5 with
    // tv_nsec 1999999 gives 5001.
    return static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

}  // namespace

Result<FileInfo> LinuxPlatform::ReadFileInfo(const std::filesystem::path& path) {
    struct stat status {};
    // lstat describes a symbolic link itself rather than its target, so the kind, size and owner
    // are the link's own.
    if (::lstat(path.c_str(), &status) != 0) return Result<FileInfo>::Failure(std::strerror(errno));
    FileInfo info;
    info.Kind = KindOf(status.st_mode);
    if (info.Kind == FileKind::SymbolicLink) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(path, error);
        // A link whose target cannot be read keeps an empty LinkTarget, and the call still
        // succeeds.
        if (!error) info.LinkTarget = target.string();
    }
    info.SizeBytes = static_cast<std::uint64_t>(status.st_size);
    // An ID with no name in the user database is shown as its decimal number, for example 1001
    // becomes "1001".
    info.Owner = UserNameFor(status.st_uid).value_or(std::to_string(status.st_uid));
    info.Group = GroupNameFor(status.st_gid).value_or(std::to_string(status.st_gid));
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the type bits, so
    // 0100755 becomes 0755.
    info.Mode = static_cast<std::uint32_t>(status.st_mode & 07777);
    info.ModifiedUnixMs = UnixMilliseconds(status.st_mtim);
    info.AccessedUnixMs = UnixMilliseconds(status.st_atim);
    info.Packages = OwningPackages(path);
    return info;
}

std::vector<std::string> LinuxPlatform::OwningPackages(const std::filesystem::path& path) {
    // lexically_normal folds "." and ".." without touching the disk, so /usr/bin/../lib/x is
    // looked up as /usr/lib/x, and symbolic links are not resolved.
    return packages_.PackagesOf(path.lexically_normal().string());
}

Result<VersionTexts> LinuxPlatform::ReadVersionInfo(const std::filesystem::path& path) {
    // A package the index has no fields for is skipped, and the first one with fields supplies
    // every text.
    for (const std::string& package : OwningPackages(path)) {
        const std::optional<PackageFields> fields = packages_.FieldsOf(package);
        if (!fields) continue;
        VersionTexts texts;
        texts.CompanyName = fields->Maintainer;
        texts.FileDescription = fields->Summary;
        texts.FileVersion = fields->Version;
        texts.InternalName = package;
        texts.LegalCopyright = packages_.CopyrightOf(package);
        texts.OriginalFileName = path.filename().string();
        texts.ProductName = package;
        texts.ProductVersion = fields->Version;
        texts.Comments = fields->Homepage;
        return texts;
    }
    return Result<VersionTexts>::Failure("No version information: the file belongs to no installed package");
}

Result<std::string> LinuxPlatform::ExtractFirstIcon(const std::filesystem::path& path) {
    return icons_.IconOf(path);
}

}  // namespace korvane
