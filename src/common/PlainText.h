#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Text a record or a line-based file can hold as it is: valid UTF-8 without control characters
// (C0, DEL and C1), so it never breaks a line and every reader takes it.
bool IsPlainText(std::string_view text);
// The same text made plain: each control character becomes a space and each byte that is not part
// of a valid UTF-8 sequence becomes U+FFFD. Plain text comes back unchanged.
std::string PlainText(std::string_view text);
// The text with only the bytes that are not part of a valid UTF-8 sequence replaced by U+FFFD;
// control characters are kept. Valid UTF-8 comes back unchanged.
std::string ValidUtf8(std::string_view text);

}  // namespace korvane
