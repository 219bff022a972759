#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "common/StoredFileHold.h"
#include "common/TextFile.h"
#include "settings/Settings.h"

namespace korvane {

// settings.ini: one value per line, 39 lines, identified by position, CR LF ended. Korvane reads
// and writes it whole; Tavrel reads the mail lines 29 to 35 through the same reader.
inline constexpr const char* SettingsFileName = "settings.ini";
inline constexpr const char* PasswordFileName = "settings.dat";
inline constexpr std::size_t SettingsLineCount = 39;

// The 39 lines for a record: check boxes "1"/"0", numbers in decimal, texts trimmed. A position or
// core selection the record does not hold is an empty line.
std::vector<std::string> SettingsLines(const Settings& settings);

// The record the lines give. The file is edited by hand and copied between machines, so every line
// that cannot be used (missing, not a number, out of its range, a text with control characters)
// keeps its value from `defaults`, and the others still apply; lines after the 39th are ignored.
Settings ParseSettingsLines(const std::vector<std::string>& lines, const Settings& defaults = {});

// Rewrites the file whole, readable by its owner only: it holds an e-mail account.
Status WriteSettingsFile(const std::filesystem::path& file, const Settings& settings);
// No sensible settings.ini comes near this size; a larger one is read only this far.
inline constexpr std::size_t SettingsFileLimitBytes = 64 * 1024;

// What reading settings.ini found: the record when the file could be read, otherwise whether it is
// missing or there but unreadable (a FIFO or folder in its place, no permission), with the reason.
struct SettingsFileRead {
    StoredFileState State = StoredFileState::Missing;
    std::optional<Settings> Values;
    std::string Error;
};
// Reads the first 39 lines only, so a file followed by any amount of junk costs nothing more.
SettingsFileRead LoadSettingsFile(const std::filesystem::path& file, const Settings& defaults = {});
// The record of the file; empty when the file is missing or cannot be read.
std::optional<Settings> ReadSettingsFile(const std::filesystem::path& file, const Settings& defaults = {});

// The program's settings.ini: read once at start and rewritten at every save, except that a file
// that was there but could not be read is never written over; the run's settings then stay in
// memory until the user moves the file away.
class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}
    SettingsFileRead Load(const Settings& defaults);
    Status Save(const Settings& settings);
    // What the user is told when the file could not be read.
    std::string HeldMessage() const { return hold_.Message(); }

private:
    std::filesystem::path file_;
    StoredFileHold hold_;
};

}  // namespace korvane
