#pragma once

#include <string>

namespace korvane {

// Sound and the program's message windows: what nearly every window, and the monitoring cycle,
// asks of the program.
class DialogServices {
public:
    virtual ~DialogServices() = default;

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
};

}  // namespace korvane
