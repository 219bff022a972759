#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Outside text (a process name, a path, a command line, a server's reply) made fit for one line of
// a text file. Every control character (C0 with CR, LF and TAB, DEL, and C1) becomes a space, so
// the text can neither end its line nor forge the next one; every byte sequence that is not UTF-8
// becomes U+FFFD, so readers that insist on UTF-8 (spreadsheets, Python's csv) take the file.
std::string LineText(std::string_view text);
// The same, appended to out without a temporary.
void AppendLineText(std::string& out, std::string_view text);

}  // namespace korvane
