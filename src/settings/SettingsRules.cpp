/*
 * Rules applied when settings fields are left, plus a mail preset. A threshold field is parsed as
 * a whole integer and replaced only when it is below its minimum. A blank process name falls back
 * to a default name with a message. One call fills the mail fields with a provider's public
 * settings. The functions keep no state of their own.
 */
#include "settings/SettingsRules.h"

#include <charconv>

#include "common/AsciiCase.h"

namespace korvane {

std::string ThresholdOnLeave(std::string_view text, int minimum, std::string_view replacement) {
    const std::string_view trimmed = TrimBlanks(text);
    int value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // Text that is blank or not wholly an integer, such as "12a", "+5" or a number too large for
    // int, comes back unchanged, blanks included. So does a number at or above the minimum. With
    // minimum 5, " 3 " becomes the replacement and " 7 " stays as given.
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size()) return std::string(text);
    return value < minimum ? std::string(replacement) : std::string(text);
}

ImageNameOnLeave UserSelectedNameOnLeave(std::string_view text) {
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty()) return {"Imagename.exe", "Image name cannot be blank!"};
    // Only the trimmed name is kept, so surrounding blanks never reach the setting.
    return {std::string(trimmed), {}};
}

void ApplyGmailDefaults(Settings& settings) {
    settings.ModEditSender = "your.account@gmail.com";
    settings.ModEditSMTP = "smtp.gmail.com";
    settings.MCPortSelect = 2;  // "587 Secure TLS"
    settings.MCSSLMethod = 0;   // "sslvTLSv1"
    settings.CheckBoxTLS = true;
}

std::vector<std::string> GmailDefaultsMessages() {
    return {"Default GMAIL settings with TLS is ready, please type Sender username and password then click on "
            "Test connection!",
            "In the sender gmail account settings page you have to enable Access for less secure apps option."};
}

}  // namespace korvane
