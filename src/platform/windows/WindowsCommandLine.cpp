/*
 * Turns a list of narrow strings into one wide command line for process creation. The first
 * string, the program, is only wrapped in plain quotes. Each later one goes through
 * QuotedArgument, which leaves a non-empty argument with no blank or quote bare and otherwise
 * quotes it, escaping as the header describes.
 */
#include "platform/windows/WindowsCommandLine.h"

#include "platform/windows/WideText.h"

namespace korvane::windows {

std::wstring QuotedArgument(std::wstring_view argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
        return std::wstring(argument);
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only before a quote: there they are doubled, and the quote
        // gets one of its own.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        quoted += c;
        backslashes = 0;
    }
    // Trailing backslashes sit right before the closing quote, so they are doubled: the argument
    // `C:\my dir\` becomes `"C:\my dir\\"`.
    quoted.append(2 * backslashes, L'\\');
    quoted += L'"';
    return quoted;
}

std::wstring CommandLineOf(const std::vector<std::string>& arguments) {
    std::wstring line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring argument = Wide(arguments[i]);
        if (i == 0) {
            line = L"\"" + argument + L"\"";
        } else {
            line += L' ';
            line += QuotedArgument(argument);
        }
    }
    return line;
}

}  // namespace korvane::windows
