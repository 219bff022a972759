#include <gtest/gtest.h>

#include "platform/windows/WindowsCommandLine.h"

namespace korvane::windows {
namespace {

struct QuoteCase {
    std::wstring Argument;
    std::wstring Quoted;
};

// Each argument as the C runtime must read it back; the cases are those where the rules bite:
// blanks, quotes, and backslashes before a quote or at the end of a quoted argument.
TEST(WindowsCommandLine, QuotesEveryArgumentSoItIsReadBackWhole) {
    const QuoteCase cases[] = {
        {L"plain", L"plain"},
        {L"", L"\"\""},
        {L"two words", L"\"two words\""},
        {L"tab\there", L"\"tab\there\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"C:\\Program Files\\", L"\"C:\\Program Files\\\\\""},
        {L"C:\\no\\blanks\\", L"C:\\no\\blanks\\"},
        {L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
        {L"a & b | c > d", L"\"a & b | c > d\""},
        {L"a&b", L"a&b"},
    };
    for (const QuoteCase& c : cases)
        EXPECT_EQ(QuotedArgument(c.Argument), c.Quoted) << std::string(c.Argument.begin(), c.Argument.end());
}

TEST(WindowsCommandLine, JoinsTheProgramQuotedAndItsArgumentsByBlanks) {
    EXPECT_EQ(CommandLineOf({"C:\\Program Files\\a.exe", "x y", "z"}),
              L"\"C:\\Program Files\\a.exe\" \"x y\" z");
    EXPECT_EQ(CommandLineOf({"schtasks"}), L"\"schtasks\"");
}

}  // namespace
}  // namespace korvane::windows
