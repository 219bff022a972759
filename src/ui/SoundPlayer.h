#pragma once

#include <filesystem>
#include <memory>

#include "ui/SoundBackend.h"
#include "ui/SoundEffects.h"

namespace korvane {

// Plays the sound effects without waiting: with the system's own call where it has one (Windows),
// elsewhere through the sound module of the program folder, which is loaded at the first sound.
// Without the module, an audio device or a file the program stays silent and is never held up.
class TSoundPlayer : public SoundEffects {
public:
    explicit TSoundPlayer(const std::filesystem::path& programFolder);
    ~TSoundPlayer() override;
    // True once the first sound found the sound module.
    bool BackendLoaded() const { return backend_ != nullptr; }

protected:
    void Play(const std::filesystem::path& waveFile) override;

private:
    std::filesystem::path moduleFolder_;
    bool moduleTried_ = false;
    std::unique_ptr<SoundBackend> backend_;
};

}  // namespace korvane
