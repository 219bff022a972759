#pragma once

#include <string>

#include "ui/DialogServices.h"
#include "ui/MessageGate.h"

namespace korvane {

class TSoundPlayer;
class TUzenetForm1;
class TMegerositForm;

// The one way the program talks to its user in a window and opens things with the desktop: the
// sound effects and the program's message and question windows, which exist before anything that
// may show a message.
class TDialogs final : public DialogServices {
public:
    TDialogs(TSoundPlayer& sounds, TUzenetForm1& message, TMegerositForm& question)
        : sounds_(sounds), message_(message), question_(question) {}

    void PlaySound(const std::string& file) override;
    bool SoundsEnabled() const override;
    void SetSoundsEnabled(bool on) override;
    // Modal; returns when closed. While the same text is already open it returns at once.
    void ShowMessageDialog(const std::string& text) override;
    // The same message window, not modal: returns at once and leaves the window open, so the
    // monitoring cycle that raised the message goes on ticking. While the same text is open it
    // is not shown again.
    void ShowMessageWithoutWaiting(const std::string& text) override;
    // Modal yes/no question; any way of closing but "yes" answers no.
    bool AskQuestion(const std::string& text) override;
    // The platform's standard message box, for the few places that use it.
    void ShowStandardMessage(const std::string& text) override;
    // Opens a file, folder or web address with the desktop, not waiting for it; never through a
    // shell command line. A file or folder that does not exist is a failure. Programs are started
    // through the platform's StartProgram, not here.
    bool ShellOpen(const std::string& target);
    // After a termination signal the program must end, and no one may be there to answer: a
    // message goes to the standard error instead of into a window, and a question answers no.
    void EndWithoutWaiting() { ending_ = true; }

private:
    TSoundPlayer& sounds_;
    TUzenetForm1& message_;
    TMegerositForm& question_;
    MessageGate gate_;
    bool ending_ = false;
};

}  // namespace korvane
