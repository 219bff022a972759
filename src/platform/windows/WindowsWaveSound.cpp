// windows.h comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include "platform/WaveSound.h"
#include "platform/windows/WideText.h"

namespace korvane {

bool SystemPlaysWaveFiles() { return true; }

Status PlayWaveFile(const std::filesystem::path& waveFile) {
    // Asynchronous playing answers before the file is opened, so a missing file is found here;
    // SND_NODEFAULT keeps the system's default sound from standing in for it.
    const DWORD attributes = ::GetFileAttributesW(waveFile.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Status::Failure(windows::Describe(waveFile, ::GetLastError()));
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Status::Failure(windows::PathText(waveFile) + ": not a regular file");
    if (!::PlaySoundW(waveFile.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT))
        return Status::Failure(windows::PathText(waveFile) + ": the sound could not be played");
    return Status::Success();
}

}  // namespace korvane
