#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>
#include <string>

#include "ui/BuiltOnShow.h"

class QAbstractButton;

namespace Ui {
class TSoundsForm;
}

namespace korvane {

class SoundEffects;
class WindowServices;

// The list of sound effects by purpose: the user picks one wave file, plays it, or opens the
// folder to replace a file.
class TSoundsForm : public BuiltOnShow<QDialog> {
    Q_OBJECT

public:
    // The test button plays through sounds even while the sound effects are off.
    TSoundsForm(SoundEffects& sounds, WindowServices& services, const std::filesystem::path& programFolder,
                QWidget* parent = nullptr);
    ~TSoundsForm() override;

protected:
    void BuildContents() override;
    void showEvent(QShowEvent* event) override;

private:
    void RBClick(QAbstractButton* radio);
    void BitBtnTestClick();
    void BitBtnOpenClick();
    void BitBtnOKClick();

    std::unique_ptr<Ui::TSoundsForm> ui;
    SoundEffects& sounds;
    WindowServices& services;
    std::filesystem::path waveFolder;
};

}  // namespace korvane
