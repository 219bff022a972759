#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "common/PictureFormat.h"
#include "processes/ProcessBars.h"
#include "processes/ProcessFigures.h"
#include "settings/Autorun.h"
#include "settings/ExportSettings.h"
#include "settings/Settings.h"
#include "settings/SettingsActions.h"
#include "ui/BuiltOnShow.h"

class QCheckBox;

namespace Ui {
class TSettingsForm;
}

namespace korvane {

class WindowServices;

// The part of the run that the settings window reads and changes.
struct SettingsWindowData {
    Settings& Options;
    // The autorun entry, the launcher, the password file and settings.ini.
    SettingsActions& Actions;
    // The countdown to the next warning check, rearmed when the warning system or a mail field changes.
    std::int32_t& WarningCountdown;
    // The user-selected process's figures, reset when another process is chosen.
    ProcessFigures& Processes;
    // The running processes the selection list offers.
    const ProcessBarTable& Bars;
    NumberSeparators Separators;
    // The notifications' and the metrics endpoint's options, and export.ini that keeps them.
    ExportSettings& Export;
    ExportSettingsStore& ExportFile;
};

// The historical maxima the window shows, as the cycle keeps them.
struct HistoryMaxima {
    std::int32_t SystemLoad = 0;
    int ProcessCount = 0;
    double CpuUsage = 0;
};

// Every option of the program; each control's action applies its option at once. The options live
// in the run's settings record: a control's action writes the record and tells the main window
// through a signal, and ShowOptions copies the record into the controls. What an option does
// outside the record (files, the autorun entry, the launcher) goes through the settings actions.
// The controls are built when the window first opens; until then the record is the whole truth.
class TSettingsForm : public BuiltOnShow<QWidget> {
    Q_OBJECT

public:
    TSettingsForm(const SettingsWindowData& data, WindowServices& services, QWidget* parent = nullptr);
    ~TSettingsForm() override;

    // The sounds window that BitBtnSounds opens.
    void SetSoundsWindow(QDialog* sounds) { soundsWindow = sounds; }

    // The start-up: the loaded record into the controls, the password that settings.dat gave, and
    // the autorun state when the file held one. From here on a click of the autorun box acts.
    void ShowOptions();
    void SetPassword(const std::string& password);
    void ShowAutorun(const AutorunView& view);
    void ArmRunAtStartup() { runAtStartupArmed = true; }
    // The end of loading runs the warning switch's click: enabling, countdown, mail icon, sound.
    void RunAutoWarningClick() { CheckBoxAutoWarningClick(); }
    // The historical maxima, when the window opens and on every monitoring tick while it is visible.
    void ShowMaxima(const HistoryMaxima& maxima);
    // Writes settings.ini with the main window's place; the error is shown.
    void SaveSettings();

signals:
    void OnTopChanged(bool onTop);
    void GraphOptionsChanged();
    void BackgroundChanged();
    void MenuVisibleChanged();
    void SoundsSwitched();
    void AutorunChanged(const korvane::AutorunView& view);
    // The warning system was switched (the mail icon follows it) or a mail field was entered.
    void MailArmed(bool armed);
    void ProcessIntervalChanged(int seconds);
    // An option of the notifications or the metrics endpoint changed; export.ini has been written.
    void ExportChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void BuildContents() override;

private:
    void FormShow();
    void Wire();
    // A check box whose option has no action beyond its sound: a user click stores it and sounds.
    void Bind(QCheckBox* box, bool Settings::*member);
    void ApplyEnabling();
    void CheckBoxRunAtStartupClick();
    void CheckBoxLinkClick();
    void CheckBoxSoundsClick();
    void CheckBoxAutoWarningClick();
    void TrackBarValChange();
    void MC1DropDown();
    void MC1Click();
    void ModEdit1Exit();
    void ModEditPWExit();
    void ThresholdExit(QObject* field);
    void MailFieldEnter(QObject* field);
    void StoreTexts();
    void BitBtnGmailSetClick();
    // Sends the test message with the current mail settings and the graph attached.
    void BitBtnConTestClick();
    // The mailer's log and its copy of the last sent report, in the user's text viewer.
    void BitBtnLogClick();
    void BitBtnLastMailClick();
    void OpenMailerFile(const std::string& name);
    void BitBtnCloseClick();
    void SetUserSelectedName(const std::string& name);
    void WireExport();
    void ShowExportOptions();
    // Saves export.ini, tells the change and sounds; a file error is shown.
    void ExportOptionChanged();
    void MetricsListenExit();

    SettingsWindowData data;
    WindowServices& services;
    std::unique_ptr<Ui::TSettingsForm> ui;
    QDialog* soundsWindow = nullptr;
    bool runAtStartupArmed = false;
    // What the start gave the password field and the autorun result, shown when the window is built.
    std::string startPassword;
    std::string autorunResult;
};

}  // namespace korvane
