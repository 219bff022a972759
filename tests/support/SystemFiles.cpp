/*
 * Gives POSIX answers for FIFOs and permission bits, and fixed negative answers on Windows.
 */
#include "support/SystemFiles.h"

#ifndef _WIN32
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvane::test {

#ifdef _WIN32
bool MakeFifo(const std::filesystem::path&) { return false; }
bool PermissionBitsKeepOwnerOut() { return false; }
std::optional<bool> ModeIsOwnerOnly(const std::filesystem::path&) { return std::nullopt; }
#else
bool MakeFifo(const std::filesystem::path& path) {
    // A failed mkfifo is recorded as a test failure, but the function still returns true because
    // the system supports FIFOs.
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    return true;
}
// Root passes permission checks whatever the bits say.
bool PermissionBitsKeepOwnerOut() { return ::geteuid() != 0; }
std::optional<bool> ModeIsOwnerOnly(const std::filesystem::path& path) {
    struct stat info {};
    // A file that cannot be stat'ed counts as not owner-only (false), not as a question that does
    // not apply.
    if (::stat(path.c_str(), &info) != 0) return false;
    // The mask keeps the setuid, setgid and sticky bits, so 04600 does not count as 0600.
    return (info.st_mode & 07777) == 0600;
}
#endif

}  // namespace korvane::test
