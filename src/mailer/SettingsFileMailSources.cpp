/*
 * Reads mail settings from settings.ini and the password from settings.dat in the program folder;
 * when the settings reader returns nothing, so does ReadMailSettings.
 */
#include "mailer/SettingsFileMailSources.h"

#include "settings/PasswordFile.h"
#include "settings/SettingsFile.h"

namespace korvane {

std::optional<MailSettings> SettingsFileMailSources::ReadMailSettings() {
    auto settings = ReadSettingsFile(folder_ / SettingsFileName);
    if (!settings) return std::nullopt;
    return MailSettingsOf(*settings);
}

PasswordRead SettingsFileMailSources::ReadPassword() {
    PasswordFileRead read = ReadPasswordFile(folder_ / PasswordFileName);
    // The decoded password is returned even when its check failed, together with the check's
    // result.
    return {read.Ok(), std::move(read.Password)};
}

}  // namespace korvane
