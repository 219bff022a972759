#pragma once

#include <optional>
#include <string>

#include "mailer/MailSettings.h"

namespace korvane {

struct PasswordRead {
    bool CheckPassed = false;
    std::string Password;  // what the file decodes to, even when the check failed
};

// The settings files Korvane writes, as Tavrel reads them.
class MailSources {
public:
    virtual ~MailSources() = default;
    // Empty when settings.ini does not exist.
    virtual std::optional<MailSettings> ReadMailSettings() = 0;
    virtual PasswordRead ReadPassword() = 0;
};

}  // namespace korvane
