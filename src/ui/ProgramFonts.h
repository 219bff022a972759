#pragma once

#include <filesystem>

namespace korvane {

// The windows name Verdana, Lucida Console and Courier New; the program folder's font rules
// let fontconfig substitute the nearest installed family. A user's own setting wins.
// Called before the application object exists, which is when fontconfig reads its rules.
void UseProgramFonts(const std::filesystem::path& programFolder);

}  // namespace korvane
