/*
 * Test doubles for the Tavrel mail run: a window host that records each thing the run shows, a
 * settings source that returns fixed settings and a password, and a helper that strips time stamps
 * from log lines. The host keeps the log as the window would show it and puts every visible step,
 * wait and close into one ordered list. Tests can check the order of a run through that list and
 * compare the log with the log file. The settings stay public, so a test can change fields before
 * the run reads them.
 */
#pragma once

#include <string>
#include <vector>

#include "mailer/MailSources.h"
#include "mailer/TavrelHost.h"

namespace korvane::test {

// Records what Tavrel's window was told, in order; waits return at once.
class RecordingTavrelHost final : public TavrelHost {
public:
    // Replaces the whole log, while AddLogLine appends to it, so log always mirrors the window's
    // log.
    void ShowLog(const std::vector<std::string>& lines) override { log = lines; }
    void AddLogLine(const std::string& line) override { log.push_back(line); }
    void SetSourcePanel(const std::string& text) override { sourcePanel = text; }
    void SetLogPanel(const std::string& text) override { logPanel = text; }
    void ShowMailSettings(const MailSettings& settings) override { shown = settings; }
    void ShowMessageWithoutWaiting(const std::string& text) override { messages.push_back(text); }
    // There is no event loop to run in these tests.
    void ProcessEvents() override {}
    void ShowMailImage(bool visible) override { steps.push_back(visible ? "mail shown" : "mail hidden"); }
    void ShowConnected() override { steps.push_back("connected"); }
    void ShowBits() override { steps.push_back("bits"); }
    void ColourConnection(bool sent) override { steps.push_back(sent ? "green" : "grey"); }
    void ShowResult(bool ok) override { steps.push_back(ok ? "ok" : "failed"); }
    // Records the length without waiting, so pauses show up in order among the steps and the run
    // takes no real time.
    void Wait(int milliseconds) override { steps.push_back("wait " + std::to_string(milliseconds)); }
    void CloseWindow() override { steps.push_back("closed"); }

    std::vector<std::string> log;
    std::string sourcePanel, logPanel;
    MailSettings shown;
    std::vector<std::string> messages;
    std::vector<std::string> steps;
};

// Mail settings and a password as the settings files would give them.
class FixedMailSources final : public MailSources {
public:
    // Port 587 with STARTTLS, the sender monitor@example.com and the password "secret".
    FixedMailSources(const std::string& recipient, const std::string& server) {
        // Engaged from the start, so ReadMailSettings always returns settings, and tests can write
        // through settings-> before running.
        settings.emplace();
        settings->Recipient = recipient;
        settings->Sender = "monitor@example.com";
        settings->Server = server;
        // Index 2 is port 587 by the endpoint rules, which require STARTTLS when UseTls is set.
        settings->PortIndex = 2;
        settings->UseTls = true;
        password = {true, "secret"};
    }
    std::optional<MailSettings> ReadMailSettings() override { return settings; }
    PasswordRead ReadPassword() override { return password; }

    std::optional<MailSettings> settings;
    PasswordRead password;
};

// The log lines without their time stamps ("yyyy.mm.dd hh:nn:ss ").
inline std::vector<std::string> LogTexts(const std::vector<std::string>& lines) {
    std::vector<std::string> texts;
    for (const auto& line : lines)
        texts.push_back(line.size() > 20 && line[4] == '.' ? line.substr(20) : line);
    return texts;
}

}  // namespace korvane::test
