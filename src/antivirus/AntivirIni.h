#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "antivirus/AntivirInfo.h"

namespace korvane {

// The overrides of antivir.ini for the product name: after a line holding the name, a line
// holding name + "_FILE_CMD" sets the file-scan parameters and one holding name + "_MEM_CMD" the
// memory-scan parameters. A value is the text from the second character after the first "=" to
// the one before the line's last, so it is written in quotes after the "=". Two values end the
// reading; a repeated key counts again and the later value wins.
void ApplyAntivirIni(const std::vector<std::string>& lines, std::string_view name, TAntivirInfo& info);
// A hand-written file of a few override lines; a larger one is read only this far.
inline constexpr std::size_t AntivirIniLimitBytes = 1024 * 1024;

// The same from programFolder/antivir.ini; a file that cannot be read changes nothing.
void LoadAntivirIni(const std::filesystem::path& programFolder, std::string_view name, TAntivirInfo& info);

}  // namespace korvane
