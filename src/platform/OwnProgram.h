#pragma once

#include <cstdint>
#include <filesystem>

// The running program itself, for programs that have no platform object (the mailer), implemented
// once per system by the backend the build chose.
namespace korvane {

std::uint32_t OwnProcessId();
// The running executable; empty when the system cannot tell it.
std::filesystem::path OwnExecutablePath();

// Whether the system lets this program create files in folder, as it answers for this user (an
// administrator may write where a user may not); false for a folder that is missing.
bool FolderWritable(const std::filesystem::path& folder);
// The folder where this user's programs keep their own data (on Linux $XDG_DATA_HOME, else
// ~/.local/share); empty when the system cannot tell it.
std::filesystem::path UserDataHome();

}  // namespace korvane
