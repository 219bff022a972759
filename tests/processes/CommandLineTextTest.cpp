/*
 * Checks CommandLineText against raw argument blocks: NUL-separated arguments become one line
 * joined by spaces, control characters and DEL become spaces, and UTF-8 bytes pass unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "processes/CommandLineText.h"

namespace korvane {
namespace {

using namespace std::string_literals;

// Only trailing NULs are dropped. An empty inner argument leaves two spaces, and the DEL before
// the last NUL still ends the text with a space.
TEST(CommandLineText, ArgumentsJoinedBySpacesWithControlCharactersAsSpaces) {
    const struct {
        const char* what;
        std::string raw;
        std::string text;
    } cases[] = {
        {"arguments end in NULs", "/usr/bin/python3\0-m\0http.server\0"s, "/usr/bin/python3 -m http.server"},
        {"an empty argument stays", "echo\0\0x\0"s, "echo  x"},
        {"newlines, tabs, escape and DEL", "sh\0-c\0a\nb\tc\x1b[31m\x7f\0"s, "sh -c a b c [31m "},
        {"rewritten without NULs, padded with them", "sshd: alice [priv]\0\0\0\0"s, "sshd: alice [priv]"},
        {"a kernel thread has none", "", ""},
        {"UTF-8 stays", "caf\xc3\xa9\0"s, "caf\xc3\xa9"},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandLineText(c.raw), c.text) << c.what;
}

}  // namespace
}  // namespace korvane
