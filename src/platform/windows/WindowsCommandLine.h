#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane::windows {

// One argument written so that the C runtime's reading of a command line (CommandLineToArgvW's
// rules) gives it back as it is: quoted when it is empty or holds a blank or a quote, with the
// backslashes before a quote, and before the closing quote, doubled.
std::wstring QuotedArgument(std::wstring_view argument);
// The command line of a program and its arguments. The program's name is read back by a simpler
// rule (up to the next quote, no escapes), which suits it since a file name holds no quote.
std::wstring CommandLineOf(const std::vector<std::string>& arguments);

}  // namespace korvane::windows
