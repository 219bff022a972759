#pragma once

#include <string>

#include "ui/MessageGate.h"

class QWidget;

namespace korvane {

class TSoundPlayer;
class TUzenetForm1;
class TMegerositForm;

// The one way the program talks to its user in a window and opens things with the desktop.
class TDialogs {
public:
    explicit TDialogs(TSoundPlayer& sounds) : sounds_(sounds) {}

    // The program's message and question windows, once they exist; the main window owns the
    // dialogs. Until then a plain system message box stands in.
    void Attach(TUzenetForm1* message, TMegerositForm* question, QWidget* owner);

    // Modal; returns when closed. While the same text is already open it returns at once.
    void ShowMessageDialog(const std::string& text);
    // The same message window, not modal: returns at once and leaves the window open, so the
    // monitoring cycle that raised the message goes on ticking. While the same text is open it
    // is not shown again.
    void ShowMessageWithoutWaiting(const std::string& text);
    // Modal yes/no question; any way of closing but "yes" answers no.
    bool AskQuestion(const std::string& text);
    // The platform's standard message box, for the few places that use it.
    void ShowStandardMessage(const std::string& text);
    // Opens a file, folder or web address with the desktop, not waiting for it; a script run
    // hidden is started detached without a terminal. Never through a shell command line. A file or
    // folder that does not exist is a failure.
    bool ShellOpen(const std::string& target, bool hidden = false);

private:
    TSoundPlayer& sounds_;
    TUzenetForm1* message_ = nullptr;
    TMegerositForm* question_ = nullptr;
    QWidget* owner_ = nullptr;
    MessageGate gate_;
};

}  // namespace korvane
