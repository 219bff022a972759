#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "antivirus/AntivirInfo.h"
#include "common/ProgramFolders.h"

namespace korvane {

// The overrides of antivir.ini for the product name: after a line holding the name, a line
// holding name + "_FILE_CMD" sets the file-scan parameters and one holding name + "_MEM_CMD" the
// memory-scan parameters. A value is the text from the second character after the first "=" to
// the one before the line's last, so it is written in quotes after the "=". Two values end the
// reading; a repeated key counts again and the later value wins.
void ApplyAntivirIni(const std::vector<std::string>& lines, std::string_view name, TAntivirInfo& info);
// A hand-written file of a few override lines; a larger one is read only this far.
inline constexpr std::size_t AntivirIniLimitBytes = 1024 * 1024;

// The antivir.ini in effect: the user's own in the data folder, else the one the program came with.
std::filesystem::path AntivirIniPath(const ProgramFolders& folders);

// The same from the antivir.ini in effect; a file that cannot be read changes nothing.
void LoadAntivirIni(const ProgramFolders& folders, std::string_view name, TAntivirInfo& info);

}  // namespace korvane
