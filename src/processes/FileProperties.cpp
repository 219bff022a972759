#include "processes/FileProperties.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/AsciiCase.h"
#include "common/TimeStampText.h"
#include "processes/NativePath.h"

namespace korvane {

namespace {

std::string FileType(const struct stat& info, const std::filesystem::path& path) {
    const mode_t mode = info.st_mode;
    if (S_ISREG(mode)) return (mode & (S_IXUSR | S_IXGRP | S_IXOTH)) ? "regular file, executable" : "regular file";
    if (S_ISDIR(mode)) return "folder";
    if (S_ISLNK(mode)) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(path, error);
        return error ? "symbolic link" : "symbolic link to " + target.string();
    }
    if (S_ISCHR(mode)) return "character device";
    if (S_ISBLK(mode)) return "block device";
    if (S_ISFIFO(mode)) return "named pipe";
    if (S_ISSOCK(mode)) return "socket";
    return "unknown";
}

std::string SizeText(std::uint64_t bytes, const NumberSeparators& separators) {
    const double kb = static_cast<double>(bytes) / 1024.0;
    const std::string figure = kb < 1024.0 ? FormatFloat(",0.00", kb, separators) + " KB"
                                           : FormatFloat(",0.00", kb / 1024.0, separators) + " MB";
    return FormatFloat(",0", static_cast<double>(bytes), separators) + " bytes (" + figure + ")";
}

std::string UserName(uid_t uid) {
    std::vector<char> buffer(1024);
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < 65536)
        buffer.resize(buffer.size() * 2);
    return found ? found->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    std::vector<char> buffer(1024);
    group entry{};
    group* found = nullptr;
    while (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < 65536)
        buffer.resize(buffer.size() * 2);
    return found ? found->gr_name : std::to_string(gid);
}

std::string PermissionsText(mode_t mode) {
    std::string letters = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) {
        if (!(mode & (0400 >> i))) letters[i] = '-';
    }
    if (mode & S_ISUID) letters[2] = (mode & S_IXUSR) ? 's' : 'S';
    if (mode & S_ISGID) letters[5] = (mode & S_IXGRP) ? 's' : 'S';
    if (mode & S_ISVTX) letters[8] = (mode & S_IXOTH) ? 't' : 'T';
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode & 07777));
    return letters + " (" + octal + ")";
}

std::string TimeText(const timespec& time) {
    return TimeStampText(LocalDateTimeFromUnix(time.tv_sec, static_cast<int>(time.tv_nsec / 1000000)));
}

// The path and its spellings through the links of the root folder (/bin -> usr/bin).
std::vector<std::string> PackageListSpellings(const std::string& path) {
    std::vector<std::string> spellings{path};
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/", error), end; !error && entry != end; entry.increment(error)) {
        if (!entry->is_symlink(error)) continue;
        const auto target = std::filesystem::read_symlink(entry->path(), error);
        if (error) continue;
        const std::string link = entry->path().string();
        const std::string real = (std::filesystem::path("/") / target).lexically_normal().string();
        if (path.starts_with(real + "/")) spellings.push_back(link + path.substr(real.size()));
        if (path.starts_with(link + "/")) spellings.push_back(real + path.substr(link.size()));
    }
    error.clear();
    return spellings;
}

std::string PackageName(const std::filesystem::path& listFile) {
    const std::string stem = listFile.stem().string();
    return stem.substr(0, stem.find(':'));
}

}  // namespace

std::string OwningPackages(const std::filesystem::path& path, const std::filesystem::path& dpkgInfoFolder) {
    std::vector<std::string> wanted;
    for (const std::string& spelling : PackageListSpellings(path.string())) wanted.push_back("\n" + spelling + "\n");

    std::vector<std::string> packages;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(dpkgInfoFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() != ".list") continue;
        std::ifstream in(entry->path(), std::ios::binary);
        if (!in) continue;
        std::ostringstream contents;
        contents << '\n' << in.rdbuf() << '\n';
        const std::string text = contents.str();
        if (std::any_of(wanted.begin(), wanted.end(),
                        [&text](const std::string& line) { return text.find(line) != std::string::npos; }))
            packages.push_back(PackageName(entry->path()));
    }
    std::sort(packages.begin(), packages.end());
    packages.erase(std::unique(packages.begin(), packages.end()), packages.end());
    std::string joined;
    for (const std::string& package : packages) joined += (joined.empty() ? "" : ", ") + package;
    return joined;
}

Result<FileProperties> ReadFileProperties(const std::filesystem::path& path,
                                          const std::filesystem::path& dpkgInfoFolder,
                                          const NumberSeparators& separators) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return Result<FileProperties>::Failure(std::strerror(errno));

    std::filesystem::path clean = path.lexically_normal();
    if (!clean.has_filename() && clean != clean.root_path()) clean = clean.parent_path();
    FileProperties properties;
    properties.Name = clean.has_filename() ? clean.filename().string() : clean.string();
    properties.Folder = clean.has_filename() ? clean.parent_path().string() : std::string();
    properties.Type = FileType(info, path);
    properties.Size = SizeText(static_cast<std::uint64_t>(info.st_size), separators);
    properties.Owner = UserName(info.st_uid) + ":" + GroupName(info.st_gid);
    properties.Permissions = PermissionsText(info.st_mode);
    properties.Modified = TimeText(info.st_mtim);
    properties.Accessed = TimeText(info.st_atim);
    properties.Package = OwningPackages(clean, dpkgInfoFolder);
    return properties;
}

Result<FileProperties> ReadFilePropertiesNative(std::string_view pathText,
                                                const std::filesystem::path& dpkgInfoFolder,
                                                const NumberSeparators& separators) {
    const std::string path = SpellSysnative(TrimBlanks(pathText));
    auto properties = ReadFileProperties(path, dpkgInfoFolder, separators);
    if (properties) return properties;
    const std::string other = SpellSystem32(path);
    if (other == path) return properties;
    return ReadFileProperties(other, dpkgInfoFolder, separators);
}

}  // namespace korvane
