/*
 * Turns wave file names into paths under the program's wav folder and checks the sound switch
 * before playing. The playing itself is left to the derived class's Play. Only PlaySoundFileForced
 * bypasses the switch, and SwitchSounds changes the switch only after its own click has been
 * tried.
 */
#include "ui/SoundEffects.h"

#include "common/Utf8Path.h"

namespace korvane {

SoundEffects::SoundEffects(const std::filesystem::path& programFolder)
    : waveFolder_(programFolder / WaveFolderName) {}

void SoundEffects::PlaySoundFile(const std::string& file) {
    if (enabled_) Play(waveFolder_ / PathFromUtf8(file));
}

void SoundEffects::PlaySoundFileForced(const std::string& file) { Play(waveFolder_ / PathFromUtf8(file)); }

void SoundEffects::SwitchSounds(bool on) {
    PlaySoundFile(wave::CheckBox);
    enabled_ = on;
}

SoundIcon SoundIconFor(bool soundsEnabled) {
    if (soundsEnabled) return {"sound.bmp", "Sound effects enabled"};
    return {"sound_mute.bmp", "Sound effects disabled"};
}

}  // namespace korvane
