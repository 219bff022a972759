#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QAbstractButton;

namespace Ui {
class TSoundsForm;
}

namespace korvane {

class SoundEffects;

// The list of sound effects by purpose: the user picks one wave file, plays it, or opens the
// folder to replace a file.
class TSoundsForm : public QDialog {
    Q_OBJECT

public:
    // shellOpen opens a folder with the desktop and answers whether it could; showMessage shows
    // a message window.
    TSoundsForm(SoundEffects& sounds, std::function<bool(const std::string&)> shellOpen,
                std::function<void(const std::string&)> showMessage,
                const std::filesystem::path& programFolder, QWidget* parent = nullptr);
    ~TSoundsForm() override;

private:
    void RBClick(QAbstractButton* radio);
    void BitBtnTestClick();
    void BitBtnOpenClick();
    void BitBtnOKClick();

    std::unique_ptr<Ui::TSoundsForm> ui;
    SoundEffects& sounds;
    std::function<bool(const std::string&)> shellOpen;
    std::function<void(const std::string&)> showMessage;
    std::filesystem::path waveFolder;
};

}  // namespace korvane
