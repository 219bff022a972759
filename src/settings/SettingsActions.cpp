/*
 * Forwards each settings action to its writer with the held platform and folders.
 */
#include "settings/SettingsActions.h"

#include "settings/PasswordFile.h"

namespace korvane {

AutorunView SettingsActions::SetRunAtStartup(bool checked) { return RunAtStartupClicked(os_, checked); }

std::optional<std::string> SettingsActions::KeepShortcut(bool checked) {
    return KeepDesktopShortcut(os_, folders_.Program, checked);
}

Status SettingsActions::SavePassword(std::string_view password) {
    return WritePasswordFile(folders_.Data / PasswordFileName, password);
}

Status SettingsActions::SaveSettings() {
    // The selected core is copied into the shared record first, so the window's options change
    // too.
    options_.MCCPUSelect = cpu_.SelectedIndex();
    return settingsFile_.Save(options_);
}

}  // namespace korvane
