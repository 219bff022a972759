#pragma once

#include <string>

#include "platform/Platform.h"
#include "ui/WindowServices.h"

namespace korvane {

struct KorvaneContext;
class TDialogs;
class TFilePropertiesForm;
class TMainForm;
class TSoundPlayer;
class WarningReporter;

// The program's one implementation of the window services: the dialogs, the sound player, the
// properties window, the main window's status line and the platform, as the program entry owns them.
class ProgramServices final : public WindowServices {
public:
    ProgramServices(KorvaneContext& context, TDialogs& dialogs, TSoundPlayer& sounds);

    // The windows that serve others, created after the services. Until then the status line
    // and the properties window are not there to show anything.
    void Attach(TMainForm* mainWindow, TFilePropertiesForm* properties);
    void AttachWarnings(WarningReporter* warnings) { warnings_ = warnings; }

    void PlaySound(const std::string& file) override;
    bool SoundsEnabled() const override;
    void SetSoundsEnabled(bool on) override;
    void ShowMessageDialog(const std::string& text) override;
    void ShowMessageWithoutWaiting(const std::string& text) override;
    void ShowStandardMessage(const std::string& text) override;
    bool AskQuestion(const std::string& text) override;
    bool ShellOpen(const std::string& target) override;
    bool ShowFileProperties(const std::string& path) override;
    void SetStatusLine(const std::string& text) override;
    const QWidget* MainWindow() const override;
    Result<ProcessIdentity> IdentifyProcess(ProcessId pid) override;
    Status TerminateProcess(const ProcessIdentity& process) override;
    const SystemProcesses& SystemProcessIds() const override { return system_; }
    const std::string& OwnExecutableName() const override { return ownName_; }
    void SendTestMessage() override;
    bool AntivirusDetected() const override;
    void StartProcessScan(const std::string& path) override;
    bool StartMemoryScan() override;

private:
    KorvaneContext& context_;
    TDialogs& dialogs_;
    TSoundPlayer& sounds_;
    TMainForm* main_ = nullptr;
    TFilePropertiesForm* properties_ = nullptr;
    WarningReporter* warnings_ = nullptr;
    SystemProcesses system_;
    std::string ownName_;
};

}  // namespace korvane
