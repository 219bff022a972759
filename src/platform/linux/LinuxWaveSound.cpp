#include "common/Utf8Path.h"
#include "platform/WaveSound.h"

namespace korvane {

// Linux has no system call for sounds: the windows play them through Qt's audio in the sound module.
bool SystemPlaysWaveFiles() { return false; }

Status PlayWaveFile(const std::filesystem::path& waveFile) {
    return Status::Failure(Utf8FromPath(waveFile) + ": wave files are played through the sound module here");
}

}  // namespace korvane
