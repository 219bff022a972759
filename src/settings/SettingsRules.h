#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/Settings.h"

namespace korvane {

// Ticks until the next warning may be sent: after the warning system is switched, after a mail
// field or threshold is entered, and after the password field is entered (six minutes).
inline constexpr int WarningDelayAfterSwitch = 20;
inline constexpr int WarningDelayAfterMailField = 60;
inline constexpr int WarningDelayAfterPassword = 720;

// A threshold field left with a number below its minimum gets the replacement; an empty field stays
// empty, which leaves its condition inactive.
std::string ThresholdOnLeave(std::string_view text, int minimum, std::string_view replacement);

// The user-selected process name when its field is left: the trimmed text, or "Imagename.exe" with
// the message when the field is blank.
struct ImageNameOnLeave {
    std::string Name;
    std::string Message;  // empty when the name was usable
};
ImageNameOnLeave UserSelectedNameOnLeave(std::string_view text);

// "GMail def": the public settings of that provider, with an example sender; the password field's
// text, which is not stored until the field is left; and the two messages that follow.
inline constexpr const char* GmailPasswordPlaceholder = "gmail password";
void ApplyGmailDefaults(Settings& settings);
std::vector<std::string> GmailDefaultsMessages();

}  // namespace korvane
