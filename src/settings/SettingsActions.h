#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/ProgramFolders.h"
#include "common/Result.h"
#include "common/Utf8Path.h"
#include "cpu/CpuStatistics.h"
#include "platform/Platform.h"
#include "settings/Autorun.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

namespace korvane {

// What the options do outside their record: the autorun entry, the desktop launcher, the password
// file and settings.ini. The settings window and the session's start and close act through this
// one object, so every one of these files and entries has a single writer.
class SettingsActions {
public:
    // The launcher points into the program folder; the password and the mailer's files are in the
    // data folder.
    SettingsActions(Platform& os, ProgramFolders folders, Settings& options, SettingsStore& settingsFile,
                    const CpuStatistics& cpu)
        : os_(os), folders_(std::move(folders)), options_(options), settingsFile_(settingsFile), cpu_(cpu) {}

    // The wording of the autorun and launcher boxes on this system.
    AutorunTexts Wording() const { return os_.AutorunWording(); }
    // The autorun box clicked: makes or removes the login entry and tells what the system did.
    AutorunView SetRunAtStartup(bool checked);
    // The launcher box clicked, or set from the file: keeps the launcher in line with it; the
    // message to show, if any.
    std::optional<std::string> KeepShortcut(bool checked);
    // The mail password, written to settings.dat.
    Status SavePassword(std::string_view password);
    // Writes settings.ini with the selected core; the file error when it could not.
    Status SaveSettings();
    // A file the mailer writes in the tmp folder.
    std::filesystem::path MailerFile(const std::string& name) const {
        return folders_.Data / "tmp" / PathFromUtf8(name);
    }

private:
    Platform& os_;
    ProgramFolders folders_;
    Settings& options_;
    SettingsStore& settingsFile_;
    const CpuStatistics& cpu_;
};

}  // namespace korvane
