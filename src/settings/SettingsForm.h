#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "settings/Autorun.h"
#include "settings/Settings.h"

class QCheckBox;

namespace Ui {
class TSettingsForm;
}

namespace korvane {

struct KorvaneContext;
class WindowServices;

// Every option of the program; each control's action applies its option at once. The options live
// in the context's settings record: a control's action writes the record and tells the main window
// through a signal, and ShowOptions copies the record into the controls.
class TSettingsForm : public QWidget {
    Q_OBJECT

public:
    TSettingsForm(KorvaneContext& context, WindowServices& services, QWidget* parent = nullptr);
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
    // The historical maxima, on every monitoring tick while the window is visible.
    void ShowMaxima();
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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

    KorvaneContext& ctx;
    WindowServices& services;
    std::unique_ptr<Ui::TSettingsForm> ui;
    QDialog* soundsWindow = nullptr;
    bool runAtStartupArmed = false;
};

}  // namespace korvane
