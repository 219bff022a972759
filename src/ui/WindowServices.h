#pragma once

#include <cstdint>
#include <string>

#include "common/Result.h"
#include "platform/Platform.h"

class QWidget;

namespace korvane {

// Everything a window asks of the rest of the program, implemented once by the program entry and
// handed to every window by reference. Every service is pure: a window cannot be wired without it.
class WindowServices {
public:
    virtual ~WindowServices() = default;

    // Plays a file of the wav folder while the sound effects are on.
    virtual void PlaySound(const std::string& file) = 0;
    virtual bool SoundsEnabled() const = 0;
    // The program-wide sound switch, set from the settings and by their sound option.
    virtual void SetSoundsEnabled(bool on) = 0;

    // The program's message window; returns when the user has closed it.
    virtual void ShowMessageDialog(const std::string& text) = 0;
    // The same window, returning at once: for messages raised by the monitoring cycle, which must
    // go on ticking while the message is open.
    virtual void ShowMessageWithoutWaiting(const std::string& text) = 0;
    // The platform's standard message box, for the few places that use it.
    virtual void ShowStandardMessage(const std::string& text) = 0;
    // A yes/no question; any way of closing it but "yes" answers no.
    virtual bool AskQuestion(const std::string& text) = 0;
    // Opens a file, folder or web address with the desktop; false when it could not.
    virtual bool ShellOpen(const std::string& target) = 0;
    // Korvane's properties window of a file; false when the file cannot be examined.
    virtual bool ShowFileProperties(const std::string& path) = 0;

    // The main window's status line.
    virtual void SetStatusLine(const std::string& text) = 0;
    // The main window; a side window fills this window's monitor at its first showing.
    virtual const QWidget* MainWindow() const = 0;

    // The processes: termination, the system's own processes and the monitor's own executable,
    // which are never terminated.
    // The process is identified when its row is chosen and terminated only while it is still that
    // process, so a PID taken over by another process in between is left alone.
    virtual Result<ProcessIdentity> IdentifyProcess(ProcessId pid) = 0;
    virtual Status TerminateProcess(const ProcessIdentity& process) = 0;
    virtual const SystemProcesses& SystemProcessIds() const = 0;
    virtual const std::string& OwnExecutableName() const = 0;

    // The mailer's test message: writes it and starts the mailer, and says so in the platform's
    // message box when the mailer cannot be started.
    virtual void SendTestMessage() = 0;

    // The antivirus product and its scans.
    virtual bool AntivirusDetected() const = 0;
    virtual void StartProcessScan(const std::string& path) = 0;
    // Starts the boot and memory scan; true when it started.
    virtual bool StartMemoryScan() = 0;
};

}  // namespace korvane
