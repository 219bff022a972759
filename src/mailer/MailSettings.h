#pragma once

#include <string>

#include "settings/Settings.h"

namespace korvane {

// The mail lines of the settings file, as Tavrel reads them at every run.
struct MailSettings {
    bool GraphAttach = false;
    std::string Recipient;
    std::string Sender;
    std::string Server;
    int PortIndex = 0;
    bool UseTls = false;
    int SslMethodIndex = 0;
};

// The mail lines of the settings record, the texts trimmed.
MailSettings MailSettingsOf(const Settings& settings);

// The port list's entries: 25, 465 and 587; any other index keeps the default 25.
int PortOfIndex(int portIndex);

}  // namespace korvane
