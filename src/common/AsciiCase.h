#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Case folding of the ASCII letters only; every other byte, UTF-8 included, stays as it is.
std::string AsciiLower(std::string_view text);
// AsciiLower(text) added to the end of out, which keeps its storage from call to call.
void AppendAsciiLower(std::string& out, std::string_view text);
// AsciiLower(text) written from out on, which has room for text.size() bytes; gives the end.
char* CopyAsciiLower(std::string_view text, char* out);
std::string AsciiUpper(std::string_view text);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);
// Leading and trailing blanks (space, tab, CR, LF) removed.
std::string_view TrimBlanks(std::string_view text);

}  // namespace korvane
