#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

// Which installed packages list a path, from the *.list files of the package database. The
// database is read once, at the first question, and kept as a sorted table of path hashes so
// that it costs a few megabytes rather than a copy of every listed path. A 64-bit hash makes a
// wrong match between two different paths practically impossible.
//
// On a system whose /bin, /lib, ... are links into /usr the lists may use either spelling, so a
// path is looked up under each spelling the links of the root folder give it.
class PackageIndex {
public:
    PackageIndex(std::filesystem::path packageListFolder, std::filesystem::path rootFolder);

    // The names of the packages that list the path exactly, without ".list" and without an
    // architecture suffix, sorted and each once; empty when none does or there is no database.
    std::vector<std::string> PackagesOf(const std::string& path);

private:
    void Build();
    std::vector<std::string> Spellings(const std::string& path) const;

    std::filesystem::path packageListFolder_;
    std::filesystem::path rootFolder_;
    std::once_flag built_;
    std::vector<std::string> packages_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries_;  // path hash, package number
    std::vector<std::pair<std::string, std::string>> rootLinks_;    // "/bin", "/usr/bin"
};

}  // namespace korvane
