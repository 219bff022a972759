#pragma once

#include <filesystem>

namespace korvane {

// What actually makes a sound. It lives in a module of its own (korvane_sound), loaded at the
// first sound, so that a monitor whose sounds are off never maps the audio libraries.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    virtual void Play(const std::filesystem::path& waveFile) = 0;
};

// The module's one entry point.
inline constexpr const char* SoundBackendModule = "korvane_sound";
inline constexpr const char* SoundBackendFactory = "KorvaneCreateSoundBackend";
using CreateSoundBackendFunction = SoundBackend* (*)();

}  // namespace korvane
