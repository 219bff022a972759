/*
 * Exercises the Windows platform's file description and the stored-file reader against real files
 * in a temporary folder: a regular file, a folder, a missing path, and a file that another handle
 * holds exclusively.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "platform/FileIo.h"
#include "platform/SystemTime.h"
#include "platform/windows/WindowsPlatform.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

TEST(WindowsFiles, AFileIsDescribedAndAFolderToo) {
    WindowsPlatform platform;
    const test::TempFolder folder;
    test::WriteBytes(folder / "data.bin", "12345");
    const Result<FileInfo> file = platform.ReadFileInfo(folder / "data.bin");
    ASSERT_TRUE(file) << file.Error();
    EXPECT_EQ(file->Kind, FileKind::Regular);
    EXPECT_EQ(file->SizeBytes, 5u);
    const std::int64_t nowMs = WallClockNow().Seconds * 1000;
    // Windows file times count from 1601, so a time within a day of the wall clock shows the
    // conversion to Unix milliseconds was made.
    EXPECT_LE(std::abs(file->ModifiedUnixMs - nowMs), 24 * 3600 * 1000) << "a time of today, not of 1601";
    EXPECT_EQ(platform.GetFileSize64(folder / "data.bin").Value(), 5u);

    const Result<FileInfo> inner = platform.ReadFileInfo(folder.Path());
    ASSERT_TRUE(inner) << inner.Error();
    EXPECT_EQ(inner->Kind, FileKind::Folder);

    const Result<FileInfo> missing = platform.ReadFileInfo(folder / "missing");
    ASSERT_FALSE(missing);
    // The error text must name the path it failed on.
    EXPECT_NE(missing.Error().find("missing"), std::string::npos);
    EXPECT_FALSE(platform.GetFileSize64(folder / "missing"));
}

// A file held open by another writer who shares nothing cannot be read: that is an unreadable
// file, not a missing one, and it is never replaced behind the holder's back without a word.
TEST(WindowsFiles, AFileLockedByAnotherHolderIsUnreadable) {
    const test::TempFolder folder;
    const fs::path path = folder / "held.txt";
    test::WriteBytes(path, "held\r\n");
    const HANDLE held =
        ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const StoredFileText read = ReadStoredFile(path, 100);
    ::CloseHandle(held);
    EXPECT_EQ(read.State, StoredFileState::Unreadable);
    EXPECT_NE(read.Error.find("held.txt"), std::string::npos);
    // After the handle closes, the same file reads back unchanged, so the failed read altered
    // nothing.
    EXPECT_EQ(ReadStoredFile(path, 100).Bytes, "held\r\n");
}

}  // namespace
}  // namespace korvane
