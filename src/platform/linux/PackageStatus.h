#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>

namespace korvane {

// What the package database says of one installed package, as far as version information needs.
struct PackageFields {
    std::string Maintainer;
    std::string Summary;  // the first line of Description
    std::string Version;
    std::string Homepage;
};

// The installed packages of a dpkg status file by name, without architecture. Stanzas that are not
// installed are left out; a damaged stanza gives what it holds.
std::unordered_map<std::string, PackageFields> ParsePackageStatus(std::string_view text);
// The same, read a line at a time, so the file is never held whole.
std::unordered_map<std::string, PackageFields> ParsePackageStatus(std::istream& in);

// The first "Copyright:" line of a machine-readable copyright file, its value trimmed (or the first
// line under it when the value starts on the next line); empty when the file is in free form.
std::string ParseCopyrightLine(std::string_view text);

}  // namespace korvane
