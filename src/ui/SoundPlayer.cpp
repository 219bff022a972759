#include "ui/SoundPlayer.h"

#include <QLibrary>
#include <QString>

#include "common/Utf8Path.h"
#include "platform/WaveSound.h"

namespace korvane {

TSoundPlayer::TSoundPlayer(const std::filesystem::path& programFolder)
    : SoundEffects(programFolder), moduleFolder_(programFolder) {}

TSoundPlayer::~TSoundPlayer() = default;

void TSoundPlayer::Play(const std::filesystem::path& waveFile) {
    if (SystemPlaysWaveFiles()) {
        // A sound that cannot play is silence, never a message.
        (void)PlayWaveFile(waveFile);
        return;
    }
    if (!moduleTried_) {
        moduleTried_ = true;
        // The module stays loaded for the rest of the run: the backend's code lives in it.
        QLibrary module(QString::fromStdString(Utf8FromPath(moduleFolder_ / SoundBackendModule)));
        if (auto create = reinterpret_cast<CreateSoundBackendFunction>(module.resolve(SoundBackendFactory)))
            backend_.reset(create());
    }
    if (backend_) backend_->Play(waveFile);
}

}  // namespace korvane
