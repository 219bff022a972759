#pragma once

#include <filesystem>
#include <map>
#include <memory>

#include "settings/SoundEffects.h"

class QSoundEffect;

namespace korvane {

// Plays the sound effects through Qt Multimedia, without waiting. A wave file is read at its
// first use and again only when it has changed on disk, so a replaced file is heard at once.
// Without an audio device or a file the program stays silent and is never held up.
class TSoundPlayer : public SoundEffects {
public:
    explicit TSoundPlayer(const std::filesystem::path& programFolder);
    ~TSoundPlayer() override;

protected:
    void Play(const std::filesystem::path& waveFile) override;

private:
    struct LoadedSound {
        std::filesystem::file_time_type WriteTime;
        std::unique_ptr<QSoundEffect> Effect;
    };
    std::map<std::filesystem::path, LoadedSound> sounds_;
    // The sound a new one cuts off.
    QSoundEffect* playing_ = nullptr;
};

}  // namespace korvane
