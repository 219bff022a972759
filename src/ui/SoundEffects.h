#pragma once

#include <filesystem>
#include <string>

namespace korvane {

// The folder of the wave files, under the program folder.
inline constexpr const char* WaveFolderName = "wav";

// The wave files of the wav folder, named after what plays them. Their names are fixed: the user
// changes a sound by replacing its file.
namespace wave {
inline constexpr const char* CheckBox = "checkbox.wav";
inline constexpr const char* Click = "click.wav";
inline constexpr const char* Function = "function.wav";
inline constexpr const char* MenuSelect = "menu-select.wav";
inline constexpr const char* MenuHide = "menu-hide.wav";
inline constexpr const char* MenuClick = "menu-click.wav";
inline constexpr const char* Notification = "notification.wav";
inline constexpr const char* ProcessFind = "processfind.wav";
inline constexpr const char* RowSelect = "rowselect.wav";
inline constexpr const char* TabSelect = "tab-select.wav";
inline constexpr const char* Start = "start.wav";
inline constexpr const char* Stop = "stop.wav";
inline constexpr const char* TcpActivity = "tcp-activity.wav";
inline constexpr const char* TopProcess = "topprocess.wav";
inline constexpr const char* Warning = "warning.wav";
}  // namespace wave

// The program-wide sound switch and the way from a file name to its wave file. Playing is left to
// the derived class, so the rules hold, and are tested, without an audio library.
class SoundEffects {
public:
    explicit SoundEffects(const std::filesystem::path& programFolder);
    virtual ~SoundEffects() = default;
    SoundEffects(const SoundEffects&) = delete;
    SoundEffects& operator=(const SoundEffects&) = delete;

    // Off until the settings are loaded, so nothing sounds during start-up.
    bool SoundsEnabled() const { return enabled_; }
    void SetSoundsEnabled(bool on) { enabled_ = on; }

    // Plays wav/<file> without waiting, only while the sounds are on.
    void PlaySoundFile(const std::string& file);
    // Plays wav/<file> also while the sounds are off: the sounds window's test button.
    void PlaySoundFileForced(const std::string& file);
    // The sound switch's own click: the state before the click decides whether it sounds, so
    // switching off is heard and switching on is silent.
    void SwitchSounds(bool on);

    const std::filesystem::path& WaveFolder() const { return waveFolder_; }

protected:
    // Starts the wave file and returns at once; a missing or unreadable file plays nothing.
    virtual void Play(const std::filesystem::path& waveFile) = 0;

private:
    std::filesystem::path waveFolder_;
    bool enabled_ = false;
};

// The main window's sound icon: the picture of the pic folder and its hint.
struct SoundIcon {
    std::string File;
    std::string Hint;
};
SoundIcon SoundIconFor(bool soundsEnabled);

}  // namespace korvane
