#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/linux/PackageStatus.h"

namespace korvane {

// Which installed packages list a path, from the *.list files of the package database, and what
// the status file says of each package. The database is read at the first question and again only
// when the status file has changed (a package was installed or removed), and kept as a sorted
// table of path hashes, 8 bytes a path, rather than a copy of every listed path. Only paths that
// can be a process's image are kept: the questions are about programs, and documents, headers and
// scripts are most of what packages list.
//
// On a system whose /bin, /lib, ... are links into /usr the lists may use either spelling, so a
// path is looked up under each spelling the links of the root folder give it.
class PackageIndex {
public:
    // The status file is the one beside packageListFolder, as dpkg keeps them; copyright files
    // are looked for under rootFolder/usr/share/doc.
    PackageIndex(std::filesystem::path packageListFolder, std::filesystem::path rootFolder);

    // The names of the packages that list the path exactly, without ".list" and without an
    // architecture suffix, sorted and each once; empty when none does or there is no database.
    std::vector<std::string> PackagesOf(const std::string& path);
    // The status fields of an installed package; none for a package the status file does not list.
    std::optional<PackageFields> FieldsOf(const std::string& package);
    // The package's copyright line (see ParseCopyrightLine), read once per package.
    std::string CopyrightOf(const std::string& package);

private:
    // What identifies one version of the status file: missing, or its size and modification time.
    using Stamp = std::optional<std::pair<std::uintmax_t, std::int64_t>>;
    Stamp StatusStamp() const;
    // Builds the tables when they were never built or the status file changed; under mutex_.
    void Refresh();
    void Build();
    std::vector<std::string> Spellings(const std::string& path) const;

    std::filesystem::path packageListFolder_;
    std::filesystem::path rootFolder_;
    std::filesystem::path statusFile_;
    std::mutex mutex_;
    bool built_ = false;
    Stamp builtFrom_;
    std::unordered_map<std::string, PackageFields> fields_;
    std::map<std::string, std::string> copyrights_;
    std::vector<std::string> packages_;
    std::vector<std::uint64_t> entries_;                          // path hash | package number
    std::vector<std::pair<std::string, std::string>> rootLinks_;  // "/bin", "/usr/bin"
};

}  // namespace korvane
