#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "antivirus/AntivirInfo.h"
#include "common/DateTime.h"

namespace korvane {

// A scan as it is started: the scanner and its arguments, each handed over as it is, and the
// same command written for a shell, every argument quoted safely, for the user to read and repeat.
struct ScanCommand {
    std::vector<std::string> Arguments;
    std::string Record;
};

// The parameters split into words as a shell splits a command line, with nothing expanded:
// blanks separate words, single quotes keep everything, double quotes keep everything but a
// backslash before " \ $ or `, and a backslash outside quotes keeps the next character.
// An unclosed quote runs to the end of the text.
std::vector<std::string> SplitCommandWords(std::string_view params);
// The word as a shell reads it back unchanged: plain when it holds only characters a shell
// never treats specially, otherwise in single quotes.
std::string ShellQuote(std::string_view word);

// The scan log's file name: the time as "yyyymmddhhnnss", "_", the product name, "log.txt".
std::string VirlogFileName(DateTime now, std::string_view name);

// The scan of one executable: the scanner, the file-scan parameters, "--" when the scanner reads
// it as the end of its options, and the path as one argument.
ScanCommand ProcessScanCommand(const TAntivirInfo& info, bool endOfOptions, const std::string& imagePath,
                               const std::filesystem::path& logFile);
// The same scan of several files, each path one argument; when addToLog, its record adds to the
// log of a scan that ran before it.
ScanCommand FilesScanCommand(const TAntivirInfo& info, bool endOfOptions,
                             const std::vector<std::string>& paths, const std::filesystem::path& logFile,
                             bool addToLog);
// The memory scan: the scanner and the memory-scan parameters; a list file's path, when given,
// is appended directly to the last of them.
ScanCommand MemoryScanCommand(const TAntivirInfo& info, const std::string& listFile,
                              const std::filesystem::path& logFile);

}  // namespace korvane
