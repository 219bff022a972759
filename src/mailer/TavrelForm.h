#pragma once

#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "mailer/TavrelHost.h"
#include "ui/Pictures.h"

namespace Ui {
class TTavrelForm;
}

class QLabel;

namespace korvane {

class TavrelRun;

// Tavrel's one window: the mail settings it read, the progress pictures and the log of the run.
class TTavrelForm : public QWidget, public TavrelHost {
    Q_OBJECT

public:
    explicit TTavrelForm(const std::filesystem::path& programFolder, QWidget* parent = nullptr);
    ~TTavrelForm() override;

    // The run this window shows; set before the window is shown.
    void SetRun(TavrelRun& run) { run_ = &run; }

    void ShowLog(const std::vector<std::string>& lines) override;
    void AddLogLine(const std::string& line) override;
    void SetSourcePanel(const std::string& text) override;
    void SetLogPanel(const std::string& text) override;
    void ShowMailSettings(const MailSettings& settings) override;
    void ShowMessageWithoutWaiting(const std::string& text) override;
    void ProcessEvents() override;
    void ShowMailImage(bool visible) override;
    void ShowConnected() override;
    void ShowBits() override;
    void ColourConnection(bool sent) override;
    void ShowResult(bool ok) override;
    void Wait(int milliseconds) override;
    void CloseWindow() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Timer1Timer();

    std::unique_ptr<Ui::TTavrelForm> ui;
    TPictureCache pictures_;
    QTimer Timer1;
    QLabel* panelSource_;
    QLabel* panelLog_;
    TavrelRun* run_ = nullptr;
    bool shown_ = false;
};

}  // namespace korvane
