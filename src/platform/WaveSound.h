#pragma once

#include <filesystem>

#include "common/Result.h"

// Playing the program's wave files with the system's own call, where it has one, implemented once
// per system by the backend the build chose (on the windows' side: only the forms call it).
namespace korvane {

// Whether PlayWaveFile plays sounds on this system. Where it does not, the windows play them
// through the Qt sound module instead.
bool SystemPlaysWaveFiles();

// Starts waveFile and returns at once, never waiting for the sound; a sound still playing is cut
// off. A failure, "path: the system's reason", when there is no such file or the system refuses it,
// and on a system without a call of its own.
Status PlayWaveFile(const std::filesystem::path& waveFile);

}  // namespace korvane
