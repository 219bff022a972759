#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/Clock.h"
#include "common/Result.h"
#include "platform/Platform.h"
#include "processes/FileVersionData.h"
#include "processes/IconPictureReader.h"

namespace korvane {

// The executable file behind a process: whether it exists, its size, its version information and
// its icon. Each tries the path as given and its "system32"/"sysnative" respelling, for a 32-bit
// program on 64-bit Windows; elsewhere the respelling never matches and costs nothing. Paths are
// taken as the system gives them, blanks and letter case kept: a file name may start or end with a
// blank, and most file systems tell the cases apart.

bool FileExistsNative(Platform& platform, std::string_view path);
// 0 when the file cannot be found (a file of 0 bytes reads the same).
std::uint64_t GetFileSizeNative(Platform& platform, std::string_view path);
// Fills data with the file's version information, each text cut to 255 bytes, stamped now; false
// (with data emptied) when the file does not exist or has no version information.
bool ArchiveFileVersion(Platform& platform, Clock& clock, std::string_view path, TFileVersionData& data);
// The twelve texts uncut, or the platform's text of why there are none.
Result<VersionTexts> ReadFileVersion(Platform& platform, std::string_view path);

// Where the icon of an executable is kept: ext/<file name>.ico in the program folder.
std::filesystem::path ProcessIconFile(const std::filesystem::path& programFolder, std::string_view path);
// True when the icon file is present, extracted now if it was not (an existing one is never
// refreshed); false when the file does not exist, has no icon or the icon cannot be saved. An icon
// picture that is not PNG is read by pictures.
bool ExtractProcessIcon(Platform& platform, const std::filesystem::path& programFolder, std::string_view path,
                        IconPictureReader& pictures);
// An .ico file holding the PNG picture as its one image; none when png is not a PNG picture.
std::optional<std::string> IcoFromPng(std::string_view png);

}  // namespace korvane
