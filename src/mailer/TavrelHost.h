#pragma once

#include <string>
#include <vector>

#include "mailer/MailSettings.h"

namespace korvane {

// Tavrel's window as the send sequence sees it. Every Show... call repaints what it changed at once,
// because the sequence blocks the window between its steps.
class TavrelHost {
public:
    virtual ~TavrelHost() = default;

    // The log list: replaced whole, or one line added (the last line is then selected).
    virtual void ShowLog(const std::vector<std::string>& lines) = 0;
    virtual void AddLogLine(const std::string& line) = 0;
    virtual void SetSourcePanel(const std::string& text) = 0;
    virtual void SetLogPanel(const std::string& text) = 0;
    virtual void ShowMailSettings(const MailSettings& settings) = 0;
    // The system's message box, left open while the run goes on; it closes with the window.
    virtual void ShowMessageWithoutWaiting(const std::string& text) = 0;
    virtual void ProcessEvents() = 0;

    virtual void ShowMailImage(bool visible) = 0;
    virtual void ShowConnected() = 0;
    virtual void ShowBits() = 0;
    // The connection bar after the send: green when the message was accepted, grey when not.
    virtual void ColourConnection(bool sent) = 0;
    virtual void ShowResult(bool ok) = 0;
    // Blocks the window for this long, repainting.
    virtual void Wait(int milliseconds) = 0;
    virtual void CloseWindow() = 0;
};

}  // namespace korvane
