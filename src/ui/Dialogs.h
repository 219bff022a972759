#pragma once

#include <QString>
#include <string>

#include "ui/MessageGate.h"

class QWidget;

namespace korvane {

// The one way the program talks to its user in a window and opens things with the desktop.
// Plain modal stand-ins for now; the program's own message and question windows replace them.
class TDialogs {
public:
    explicit TDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }

    // Modal; returns when closed. While the same text is already open it returns at once.
    void ShowMessageDialog(const std::string& text);
    // Modal yes/no question; any way of closing but "yes" answers no.
    bool AskQuestion(const std::string& text);
    // Opens a file, folder or web address with the desktop; never through a shell command line.
    bool ShellOpen(const std::string& target, bool hidden = false);

private:
    QWidget* owner_;
    MessageGate gate_;
};

}  // namespace korvane
