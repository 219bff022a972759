/*
 * Checks and splits mailbox addresses. SplitRecipients cuts the setting at commas and semicolons,
 * trims each item and sorts it into valid or malformed by IsMailboxAddress, which checks the local
 * part itself and leaves the domain to IsDomain.
 */
#include "mailer/Recipients.h"

#include <algorithm>

#include "common/AsciiCase.h"

namespace korvane {
namespace {

bool IsAddressCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Codes up to 32 cover controls and the blank; 127 and above cover DEL and non-ASCII bytes.
    if (u <= 32 || u >= 127) return false;
    return std::string_view("<>()[]\\,;:\"").find(c) == std::string_view::npos;
}

bool IsDomain(std::string_view domain) {
    if (domain.empty() || domain.size() > 253) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = domain.find('.', start);
        // With no dot left the label is the rest of the domain. "a..b" yields an empty label and
        // fails.
        const std::string_view label = domain.substr(start, dot - start);
        if (label.empty() || label.front() == '-' || label.back() == '-') return false;
        const bool plain = std::all_of(label.begin(), label.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        });
        if (!plain) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

}  // namespace

bool IsMailboxAddress(std::string_view address) {
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0 || address.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view local = address.substr(0, at);
    // A local part of up to 64 characters, with no leading, trailing or doubled dot.
    if (local.size() > 64 || local.front() == '.' || local.back() == '.' ||
        local.find("..") != std::string_view::npos)
        return false;
    if (!std::all_of(local.begin(), local.end(), IsAddressCharacter)) return false;
    return IsDomain(address.substr(at + 1));
}

RecipientList SplitRecipients(std::string_view text) {
    RecipientList list;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(",;", start), text.size());
        const std::string_view item = TrimBlanks(text.substr(start, end - start));
        if (!item.empty()) (IsMailboxAddress(item) ? list.Valid : list.Malformed).emplace_back(item);
        start = end + 1;
    }
    return list;
}

}  // namespace korvane
