#pragma once

#include <filesystem>
#include <optional>

// The file-system places that only some systems have, for tests that put one where a program's
// file belongs. Where the system has no such place, the helper says so and the case does not apply.
namespace korvane::test {

// Makes a FIFO at path; false on a system whose file system has none (Windows).
bool MakeFifo(const std::filesystem::path& path);
// Whether taking every permission bit from a file keeps its owner from reading it: not for root,
// who reads whatever the bits say, and not on Windows, where access is kept in lists, not bits.
bool PermissionBitsKeepOwnerOut();
// Whether the file's mode lets only its owner read and write it (0600); nothing on Windows, which
// keeps access in lists, not bits.
std::optional<bool> ModeIsOwnerOnly(const std::filesystem::path& path);

}  // namespace korvane::test
