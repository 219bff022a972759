/*
 * Joins four narrower service interfaces into the one the windows use. Each call is passed on
 * unchanged to the dialogs, the shell, the panel or the mail-and-scan object, and nothing is kept
 * here between calls. Only references are held, so all four objects must outlive this one.
 */
#pragma once

#include "ui/WindowServices.h"

namespace korvane {

// Every concern at once, for the windows that use several: each call goes to the one object of
// its concern. Built once those objects exist: the dialogs, the shell, the panel, the mailer and
// the antivirus.
class ProgramServices final : public WindowServices {
public:
    // Nothing is checked here: each reference must name a live object for every later call.
    ProgramServices(DialogServices& dialogs, ShellServices& shell, PanelServices& panel,
                    MailAndScanServices& mailAndScans)
        : dialogs_(dialogs), shell_(shell), panel_(panel), mailAndScans_(mailAndScans) {}

    // Sounds belong to the dialogs' concern rather than having a service of their own.
    void PlaySound(const std::string& file) override { dialogs_.PlaySound(file); }
    bool SoundsEnabled() const override { return dialogs_.SoundsEnabled(); }
    void SetSoundsEnabled(bool on) override { dialogs_.SetSoundsEnabled(on); }
    void ShowMessageDialog(const std::string& text) override { dialogs_.ShowMessageDialog(text); }
    void ShowMessageWithoutWaiting(const std::string& text) override {
        dialogs_.ShowMessageWithoutWaiting(text);
    }
    void ShowStandardMessage(const std::string& text) override { dialogs_.ShowStandardMessage(text); }
    bool AskQuestion(const std::string& text) override { return dialogs_.AskQuestion(text); }

    // Process identification and termination count as shell calls, so a window that ends a process
    // goes through the shell object.
    bool ShellOpen(const std::string& target) override { return shell_.ShellOpen(target); }
    bool ShowFileProperties(const std::string& path) override { return shell_.ShowFileProperties(path); }
    Result<ProcessIdentity> IdentifyProcess(ProcessId pid) override { return shell_.IdentifyProcess(pid); }
    Status TerminateProcess(const ProcessIdentity& process) override {
        return shell_.TerminateProcess(process);
    }
    const SystemProcesses& SystemProcessIds() const override { return shell_.SystemProcessIds(); }
    const std::string& OwnExecutableName() const override { return shell_.OwnExecutableName(); }

    // The status line and the main window come from the panel's service.
    void SetStatusLine(const std::string& text) override { panel_.SetStatusLine(text); }
    const QWidget* MainWindow() const override { return panel_.MainWindow(); }

    // The test message and both scans share one object, which decides how a failed message is
    // shown.
    void SendTestMessage() override { mailAndScans_.SendTestMessage(); }
    bool AntivirusDetected() const override { return mailAndScans_.AntivirusDetected(); }
    void StartProcessScan(const std::string& path) override { mailAndScans_.StartProcessScan(path); }
    bool StartMemoryScan() override { return mailAndScans_.StartMemoryScan(); }

private:
    DialogServices& dialogs_;
    ShellServices& shell_;
    PanelServices& panel_;
    MailAndScanServices& mailAndScans_;
};

}  // namespace korvane
