#pragma once

#include <filesystem>

#include "mailer/MailSources.h"

namespace korvane {

// settings.ini and settings.dat of the program folder, through the settings files' own readers.
class SettingsFileMailSources final : public MailSources {
public:
    explicit SettingsFileMailSources(std::filesystem::path programFolder)
        : folder_(std::move(programFolder)) {}
    std::optional<MailSettings> ReadMailSettings() override;
    PasswordRead ReadPassword() override;

private:
    std::filesystem::path folder_;
};

}  // namespace korvane
