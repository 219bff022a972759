#include "ui/SoundPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QString>
#include <QUrl>
#include <system_error>

namespace korvane {

TSoundPlayer::TSoundPlayer(const std::filesystem::path& programFolder) : SoundEffects(programFolder) {}

TSoundPlayer::~TSoundPlayer() = default;

void TSoundPlayer::Play(const std::filesystem::path& waveFile) {
    // Without an output every effect would only log that it found none.
    if (QMediaDevices::audioOutputs().isEmpty()) return;
    std::error_code error;
    const auto writeTime = std::filesystem::last_write_time(waveFile, error);
    // A missing file plays nothing; the user is not told, as the sounds are only a decoration.
    if (error) return;

    LoadedSound& sound = sounds_[waveFile];
    if (!sound.Effect || sound.WriteTime != writeTime) {
        if (playing_ == sound.Effect.get()) playing_ = nullptr;
        // Loading runs in Qt's own thread; a play asked for before it ends starts when it does.
        sound.Effect = std::make_unique<QSoundEffect>();
        sound.Effect->setSource(QUrl::fromLocalFile(QString::fromStdString(waveFile.string())));
        sound.WriteTime = writeTime;
    }
    // Never wait for the sound to end: without an audio device it is reported as playing forever.
    if (playing_) playing_->stop();
    sound.Effect->play();
    playing_ = sound.Effect.get();
}

}  // namespace korvane
