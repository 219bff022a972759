#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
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
// The record of the file; empty when the file is missing or cannot be read.
std::optional<Settings> ReadSettingsFile(const std::filesystem::path& file, const Settings& defaults = {});

}  // namespace korvane
