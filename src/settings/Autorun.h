#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace korvane {

// The name of the login entry and of the desktop launcher.
inline constexpr const char* AutorunEntryName = "Korvane";
// The settings window's result label beside the option.
inline constexpr const char* AutorunOnLabel = ">Ok";
inline constexpr const char* AutorunOffLabel = ">Autorun Disabled!";

// What the option shows after a click or at start-up: the box (put back when the system did not
// follow it), the main window's autorun icon and hint, the result label, and the messages to show
// in order.
struct AutorunView {
    bool Checked = false;
    bool IconShown = false;
    std::optional<std::string> IconHint;  // set at start-up only
    std::string LabelResult;
    std::vector<std::string> Messages;
};

// The click of "Autorun at OS startup" while armed: makes or removes the login entry for the
// running executable, then probes it; a box the system did not follow is put back, with a message.
AutorunView RunAtStartupClicked(Platform& os, bool checked);
// The start-up check of a loaded option: probes the entry, adds and removes nothing.
AutorunView AutorunAtStart(Platform& os, bool checked);

// The launcher's target: the program in the program folder under its installed name, whatever
// the name of the running file.
std::filesystem::path ShortcutTarget(Platform& os, const std::filesystem::path& programFolder);

// "Create desktop shortcut": keeps the launcher in line with the box; the message to show, if any.
std::optional<std::string> KeepDesktopShortcut(Platform& os, const std::filesystem::path& programFolder,
                                               bool checked);

}  // namespace korvane
