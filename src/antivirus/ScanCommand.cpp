/*
 * Turns the detected product's settings into scanner runs: each ScanCommand holds the argument
 * vector that is started directly and a shell line recording it, with its log redirection.
 * SplitCommandWords splits a parameter string into words with shell-like quoting, and ShellQuote
 * quotes each word back for the record, so a shell running the record gets the same words.
 */
#include "antivirus/ScanCommand.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "common/Utf8Path.h"

namespace korvane {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsShellPlain(char c) {
    // A word made only of these is written unquoted in the record.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

// redirection is "> " for a scan that starts its log, ">> " for one that adds to it.
std::string RecordOf(const std::vector<std::string>& arguments, const std::filesystem::path& logFile,
                     std::string_view redirection) {
    std::string record;
    for (const std::string& argument : arguments) {
        record += ShellQuote(argument);
        record += ' ';
    }
    // Both standard output and errors go to the log.
    record += std::string(redirection) + ShellQuote(Utf8FromPath(logFile)) + " 2>&1\n";
    return record;
}

std::vector<std::string> ScannerWith(const TAntivirInfo& info, std::string_view params) {
    // Folder and Program are joined directly, so Folder must carry its own trailing separator.
    std::vector<std::string> arguments{info.Folder + info.Program};
    std::ranges::move(SplitCommandWords(params), std::back_inserter(arguments));
    return arguments;
}

std::vector<std::string> FileScanArguments(const TAntivirInfo& info, bool endOfOptions,
                                           const std::vector<std::string>& paths) {
    std::vector<std::string> arguments = ScannerWith(info, info.FileScanParams);
    // "--" keeps a path starting with a dash from being read as an option, for products that
    // accept it.
    if (endOfOptions) arguments.emplace_back("--");
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    return arguments;
}

}  // namespace

std::vector<std::string> SplitCommandWords(std::string_view params) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const char c = params[i];
        if (IsBlank(c)) {
            if (inWord) words.push_back(std::exchange(word, {}));
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            // Nothing is escaped inside single quotes, and an unclosed one runs to the end: 'a b'c
            // gives the single word a bc.
            const std::size_t end = std::min(params.find('\'', i + 1), params.size());
            word.append(params.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '"') {
            for (++i; i < params.size() && params[i] != '"'; ++i) {
                // Inside double quotes a backslash is dropped only before a double quote,
                // backslash, dollar or backtick, and kept before anything else.
                if (params[i] == '\\' && i + 1 < params.size() &&
                    std::string_view("\"\\$`").find(params[i + 1]) != std::string_view::npos)
                    ++i;
                word += params[i];
            }
        } else if (c == '\\' && i + 1 < params.size()) {
            word += params[++i];
        } else {
            word += c;
        }
    }
    // A quote sets inWord by itself, so '' still yields one empty word.
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::string ShellQuote(std::string_view word) {
    // An empty word is quoted as '' so it stays an argument in the record.
    if (!word.empty() && std::ranges::all_of(word, IsShellPlain)) return std::string(word);
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string VirlogFileName(DateTime now, std::string_view name) {
    return FormatDateTime("yyyymmddhhnnss", now) + "_" + std::string(name) + "log.txt";
}

ScanCommand ProcessScanCommand(const TAntivirInfo& info, bool endOfOptions, const std::string& imagePath,
                               const std::filesystem::path& logFile) {
    ScanCommand command;
    command.Arguments = FileScanArguments(info, endOfOptions, {imagePath});
    command.Record = RecordOf(command.Arguments, logFile, "> ");
    return command;
}

ScanCommand FilesScanCommand(const TAntivirInfo& info, bool endOfOptions,
                             const std::vector<std::string>& paths, const std::filesystem::path& logFile,
                             bool addToLog) {
    ScanCommand command;
    command.Arguments = FileScanArguments(info, endOfOptions, paths);
    command.Record = RecordOf(command.Arguments, logFile, addToLog ? ">> " : "> ");
    return command;
}

ScanCommand MemoryScanCommand(const TAntivirInfo& info, const std::string& listFile,
                              const std::filesystem::path& logFile) {
    ScanCommand command;
    command.Arguments = ScannerWith(info, info.MemScanParams);
    if (!listFile.empty()) {
        // With memory parameters present the list path is joined onto their last word, so a last
        // word like --list= takes the file directly; with none it becomes its own argument.
        if (command.Arguments.size() > 1)
            command.Arguments.back() += listFile;
        else
            command.Arguments.push_back(listFile);
    }
    command.Record = RecordOf(command.Arguments, logFile, "> ");
    return command;
}

}  // namespace korvane
