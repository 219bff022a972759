/*
 * Reads the scanner parameter overrides of antivir.ini: LoadAntivirIni reads the file in effect,
 * splits it into lines and passes them to ApplyAntivirIni. That function overwrites only the
 * parameter fields whose key it finds, so the others keep what the caller set before.
 */
#include "antivirus/AntivirIni.h"

#include "common/AsciiCase.h"
#include "common/TextFile.h"

namespace korvane {
namespace {

// The text between the first "=" plus one character (the opening quote) and the last character
// (the closing quote). A line without "=" keeps all but its first and last character.
std::string ValueOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    // For MYAV_FILE_CMD="-r -q" the "=" is at 13, so start is 15, past the opening quote, and the
    // length size - 1 - start = 21 - 1 - 15 = 5 drops the closing quote, giving -r -q.
    const std::size_t start = equals == std::string_view::npos ? 1 : equals + 2;
    // Keeps the length below from underflowing: KEY="" has start 5 and size 6, so it gives an
    // empty value.
    if (start + 1 >= line.size()) return {};
    return std::string(line.substr(start, line.size() - 1 - start));
}

}  // namespace

void ApplyAntivirIni(const std::vector<std::string>& lines, std::string_view name, TAntivirInfo& info) {
    // An empty name would be found in every line, so without a product nothing is overridden.
    if (name.empty()) return;
    const std::string fileKey = std::string(name) + "_FILE_CMD";
    const std::string memKey = std::string(name) + "_MEM_CMD";
    bool inBlock = false;
    int values = 0;
    for (const std::string& raw : lines) {
        const std::string_view line = TrimBlanks(raw);
        if (!inBlock) {
            // The block opens at the first line holding the name anywhere in it; that line is
            // never read as a value itself.
            inBlock = line.find(name) != std::string_view::npos;
            continue;
        }
        if (line.find(fileKey) != std::string_view::npos) {
            info.FileScanParams = ValueOf(line);
        } else if (line.find(memKey) != std::string_view::npos) {
            info.MemScanParams = ValueOf(line);
        } else {
            // A line holding neither key does not count toward the two values.
            continue;
        }
        if (++values == 2) return;
    }
}

std::filesystem::path AntivirIniPath(const ProgramFolders& folders) {
    return UserOrProgramFile(folders, "antivir.ini");
}

void LoadAntivirIni(const ProgramFolders& folders, std::string_view name, TAntivirInfo& info) {
    const StoredFileText text = ReadStoredFile(AntivirIniPath(folders), AntivirIniLimitBytes);
    if (text.State == StoredFileState::Read) ApplyAntivirIni(SplitLines(text.Bytes), name, info);
}

}  // namespace korvane
