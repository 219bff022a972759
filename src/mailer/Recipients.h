#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct RecipientList {
    std::vector<std::string> Valid;
    std::vector<std::string> Malformed;
};

// The recipient setting: addresses separated by commas or semicolons, blanks around them ignored.
RecipientList SplitRecipients(std::string_view text);

// A bare mailbox address "local@domain" that an SMTP server can take in MAIL FROM and RCPT TO:
// printable ASCII without blanks, angle brackets, quotes, commas or semicolons, one "@", and a
// domain of dot-separated labels.
bool IsMailboxAddress(std::string_view address);

}  // namespace korvane
