#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace korvane::test {

// A small file system of the test's own (tmpfs) mounted on a fresh folder, in a mount namespace
// this process takes for itself so that no one else sees it and it goes with the process. Fill
// takes its last byte, so that a write then fails with the system's "No space left on device" as
// on a real full disk; Free gives the space back. Mounting needs root rights (CAP_SYS_ADMIN): where
// it cannot be done, Unavailable says why and the test skips.
class FullFileSystem {
public:
    explicit FullFileSystem(std::size_t sizeBytes = 512 * 1024);
    ~FullFileSystem();
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    // Empty when the file system is mounted, else the reason it is not.
    const std::string& Unavailable() const { return unavailable_; }
    // A folder on the small file system that holds only what the test puts there.
    const std::filesystem::path& Path() const { return data_; }
    operator const std::filesystem::path&() const { return data_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return data_ / relative; }

    // Writes a filler file beside Path() until nothing more fits.
    void Fill();
    // Takes every inode too, as a full disk that cannot give a new folder its first block: then
    // no file or folder can be created at all.
    void FillInodes();
    // Removes the filler and the files that took the inodes, so that writes succeed again.
    void Free();
    // Whether a file of one byte more can still be created: false after Fill.
    bool HasRoom() const;
    // Shows a file or folder from outside at the relative path, taking no room here (a bind
    // mount): a program can live on the small file system without being copied onto it.
    bool Lend(const std::filesystem::path& outside, const std::filesystem::path& relative);

private:
    TempFolder folder_;
    std::filesystem::path data_;
    std::string unavailable_;
    bool mounted_ = false;
};

}  // namespace korvane::test
