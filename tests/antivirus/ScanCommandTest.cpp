/*
 * Checks how scanner commands are built. SplitCommandWords breaks a product's parameter text into
 * words the way a shell would, but expands nothing. ShellQuote turns a word into text a POSIX
 * shell reads back unchanged. ProcessScanCommand and MemoryScanCommand join the scanner path,
 * those words and the scanned path into an argument list, plus a one-line Record for a script.
 * VirlogFileName names the log that Record redirects to. The shell round trip runs only where
 * /bin/sh exists.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "antivirus/ScanCommand.h"
#include "common/TextFile.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

using Words = std::vector<std::string>;

// One row of the split table: the raw parameter text and the words it must give.
struct SplitCase {
    const char* params;
    Words words;
};

// Lets gtest name a failing row by its raw parameter text instead of printing the struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.params; }

class SplitCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCases, ParametersSplitAsAShellSplitsWithNothingExpanded) {
    EXPECT_EQ(SplitCommandWords(GetParam().params), GetParam().words);
}

// The rows expect the following. Blanks alone give no words. Quotes are removed and their text
// joins its neighbours, so --config-file="/tmp/a b.conf" is one word. $(...), backticks and $HOME
// stay literal, and a backslash escapes the next character. "" and '' each give an empty word. An
// unclosed quote takes the rest of the text, and a lone trailing backslash is kept.
INSTANTIATE_TEST_SUITE_P(
    Params, SplitCases,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"   \t ", {}},
                      SplitCase{"--fdpass --no-summary", {"--fdpass", "--no-summary"}},
                      SplitCase{"  /c /d  /e=75 ", {"/c", "/d", "/e=75"}},
                      SplitCase{"--config-file=\"/tmp/a b.conf\" -v", {"--config-file=/tmp/a b.conf", "-v"}},
                      SplitCase{"'$(touch x)' \"`id`\" $HOME", {"$(touch x)", "`id`", "$HOME"}},
                      SplitCase{"a\\ b \"q\\\"uote\" 'it'\\''s'", {"a b", "q\"uote", "it's"}},
                      SplitCase{"\"\" ''", {"", ""}}, SplitCase{"\"unclosed rest", {"unclosed rest"}},
                      SplitCase{"'unclosed", {"unclosed"}}, SplitCase{"trailing\\", {"trailing\\"}}));

#ifndef _WIN32
// What /bin/sh makes of a command line: each word it passes, one per line.
std::string ShellWords(const std::string& commandLine, const test::TempFolder& folder) {
    const auto script = folder / "words.sh";
    // The ofstream is a temporary, so the script is flushed and closed at the end of this
    // statement, before the shell runs it. printf wraps each word in brackets with no separator,
    // so an empty word shows as [] and a word with a newline stays one bracketed entry.
    std::ofstream(script) << "for w in " << commandLine << "; do printf '[%s]' \"$w\"; done";
    std::string out;
    // If popen fails the result stays empty, which cannot match the bracketed expectation, so the
    // test fails.
    if (FILE* pipe = ::popen(("/bin/sh " + script.string()).c_str(), "r")) {
        char buffer[4096];
        // Reads in 4096-byte chunks until fread returns 0 at the end of the shell's output.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}
#endif

TEST(ShellQuote, TheShellReadsEveryWordBackUnchangedAndRunsNothing) {
    test::TempFolder folder;
    // Words that an unquoted shell would split, expand, glob or run as commands, plus an empty
    // word and a bare one.
    const Words hostile{"plain/path-1.0",
                        "with space",
                        "a;touch PWNED;b",
                        "$(touch PWNED)",
                        "`touch PWNED`",
                        "it's",
                        "'';touch PWNED;''",
                        "line\nbreak",
                        "-leading",
                        "*",
                        "~",
                        "\\back\\slash",
                        "\"quoted\"",
                        "",
                        "\xc3\xa9t\xc3\xa9"};
    std::string line;
    std::string expected;
    for (const std::string& word : hostile) {
        // Each quoted word is followed by a space, and the expected text brackets the word as
        // printf will, so one comparison checks both the word boundaries and the contents.
        line += ShellQuote(word) + " ";
        expected += "[" + word + "]";
    }
    // The words are read back by a POSIX shell, which Windows has not.
#ifndef _WIN32
    EXPECT_EQ(ShellWords(line, folder), expected);
    // No PWNED file in the folder shows that none of the touch commands ran there.
    EXPECT_FALSE(std::filesystem::exists(folder / "PWNED"));
#endif
    // A word with nothing special stays bare. A single quote closes the quoting, adds an escaped
    // quote and reopens, so it's becomes 'it'\''s'.
    EXPECT_EQ(ShellQuote("/usr/bin/clamdscan"), "/usr/bin/clamdscan");
    EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
}

// The folder text ends with a slash because the expected executable path is that text followed
// directly by the executable name: /usr/bin/ + clamdscan.
const TAntivirInfo ClamAV{"CLAMAV",
                          "ClamAV",
                          "/usr/bin/",
                          "clamdscan",
                          "--fdpass --no-summary",
                          "--fdpass --no-summary --file-list="};

TEST(ScanCommand, ProcessScanPassesThePathAsOneArgumentAfterTheOptionsEnd) {
    // With the flag true, -- goes between the parameters and the path, so a path starting with -
    // is still read as a path, and a path holding ; is one argument. Record shell-quotes that
    // path, leaves the plain log path bare, and sends both outputs to the log with 2>&1.
    const ScanCommand command = ProcessScanCommand(ClamAV, true, "/tmp/a;touch PWNED;b",
                                                   "/opt/korvane/log/20240315143005_CLAMAVlog.txt");
    EXPECT_EQ(command.Arguments,
              (Words{"/usr/bin/clamdscan", "--fdpass", "--no-summary", "--", "/tmp/a;touch PWNED;b"}));
    EXPECT_EQ(command.Record,
              "/usr/bin/clamdscan --fdpass --no-summary -- '/tmp/a;touch PWNED;b' > "
              "/opt/korvane/log/20240315143005_CLAMAVlog.txt 2>&1\n");

    // A scanner that knows no end of options gets the path right after its parameters.
    const TAntivirInfo nod32{"NOD32",
                             "ESET NOD32 Antivirus",
                             "C:\\Program Files\\ESET\\ESET NOD32 Antivirus\\",
                             "ecls.exe",
                             "/unsafe /suspicious /clean-mode=strict /quarantine",
                             ""};
    // The folder with spaces stays one argument because Arguments is a list of words, not one
    // command string.
    EXPECT_EQ(ProcessScanCommand(nod32, false, "C:\\Tools\\x.exe", "D:\\Kv\\log\\x.txt").Arguments,
              (Words{"C:\\Program Files\\ESET\\ESET NOD32 Antivirus\\ecls.exe", "/unsafe", "/suspicious",
                     "/clean-mode=strict", "/quarantine", "C:\\Tools\\x.exe"}));
}

TEST(ScanCommand, MemoryScanAppendsTheListFileToTheLastParameter) {
    // Each case pairs memory-scan parameter text with the argument list it must give.
    const struct {
        const char* params;
        Words arguments;
    } cases[] = {
        {"--fdpass --no-summary --file-list=",
         {"/usr/bin/clamdscan", "--fdpass", "--no-summary", "--file-list=/k v/log/memscan.lst"}},
        {"--config-file=\"/t/c d.conf\" --file-list=",
         {"/usr/bin/clamdscan", "--config-file=/t/c d.conf", "--file-list=/k v/log/memscan.lst"}},
        {"", {"/usr/bin/clamdscan", "/k v/log/memscan.lst"}},
    };
    for (const auto& c : cases) {
        TAntivirInfo info = ClamAV;
        info.MemScanParams = c.params;
        // The list path is glued onto the last parameter word, so --file-list= becomes one
        // argument. Quoted parameters are split first, and with no parameters the list path is its
        // own argument. The log path has a space, so Record quotes it.
        const ScanCommand command = MemoryScanCommand(info, "/k v/log/memscan.lst", "/k v/log/l.txt");
        EXPECT_EQ(command.Arguments, c.arguments) << c.params;
        EXPECT_TRUE(command.Record.ends_with(" > '/k v/log/l.txt' 2>&1\n")) << command.Record;
    }
    // Without a list (boot sectors and memory) the parameters stand alone.
    EXPECT_EQ(MemoryScanCommand(ClamAV, "", "/l.txt").Arguments,
              (Words{"/usr/bin/clamdscan", "--fdpass", "--no-summary", "--file-list="}));
}

TEST(ScanCommand, LogFileNameIsTheTimeAndTheProductName) {
    // The last field, 999, does not round the seconds up: the name reads 143005, not 143006.
    const DateTime at = EncodeDateTime({2024, 3, 15, 14, 30, 5, 999});
    EXPECT_EQ(VirlogFileName(at, "NOD32"), "20240315143005_NOD32log.txt");
    EXPECT_EQ(VirlogFileName(at, "CLAMAV"), "20240315143005_CLAMAVlog.txt");
}

}  // namespace
}  // namespace korvane
