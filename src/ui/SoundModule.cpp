#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QString>
#include <QUrl>
#include <map>
#include <memory>
#include <system_error>

#include "ui/SoundBackend.h"

namespace korvane {
namespace {

// Plays through Qt Multimedia without waiting. A wave file is read at its first use and again
// only when it has changed on disk, so a replaced file is heard at once.
class QtSoundBackend final : public SoundBackend {
public:
    void Play(const std::filesystem::path& waveFile) override {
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

private:
    struct LoadedSound {
        std::filesystem::file_time_type WriteTime;
        std::unique_ptr<QSoundEffect> Effect;
    };
    std::map<std::filesystem::path, LoadedSound> sounds_;
    QSoundEffect* playing_ = nullptr;  // the sound a new one cuts off
};

}  // namespace
}  // namespace korvane

extern "C" Q_DECL_EXPORT korvane::SoundBackend* KorvaneCreateSoundBackend() { return new korvane::QtSoundBackend(); }
