#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/Result.h"

// The user's logon entries and shell links, apart from the platform so that the tests can use them
// under names and in folders of their own.
namespace korvane::windows {

// Values under HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run.
Status WriteRunValue(const std::string& name, const std::string& command);
// Success also when there was no value to delete.
Status DeleteRunValue(const std::string& name);
// The value's text; nothing when it is missing or no text.
std::optional<std::string> ReadRunValue(const std::string& name);

// A shell link to target, working in the target's folder, with its description; the link asks to
// run the target as administrator.
Status WriteShellLink(const std::filesystem::path& linkFile, const std::filesystem::path& target,
                      const std::string& description);
// The target a shell link file points to.
Result<std::filesystem::path> ReadShellLinkTarget(const std::filesystem::path& linkFile);

}  // namespace korvane::windows
