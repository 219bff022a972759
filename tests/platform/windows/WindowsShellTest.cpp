/*
 * Tests the Windows shell helpers: the Run registry value written, read and deleted, shell links
 * written and resolved, and version texts and the first icon read from programs. The RunValue
 * fixture picks a random name and deletes that value in TearDown, so a failing assertion leaves
 * nothing behind in the registry. System programs such as notepad.exe are located through the
 * system directory.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <random>

#include "platform/OwnProgram.h"
#include "platform/windows/WindowsPlatform.h"
#include "platform/windows/WindowsShell.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

fs::path SystemProgram(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    // GetSystemDirectoryW returns the length without the terminator, so the wstring holds just the
    // folder; if the call fails the length is 0 and the result is the bare name.
    return fs::path(std::wstring(folder, length)) / name;
}

// A Run value under a name no other run uses, removed again whatever the test finds.
class RunValue : public testing::Test {
protected:
    void TearDown() override { windows::DeleteRunValue(name); }
    // A random_device number in the name keeps parallel or leftover runs from sharing one value.
    const std::string name = "KorvaneTest-" + std::to_string(std::random_device()());
};

TEST_F(RunValue, RoundTripsAndIsGoneAfterItsRemoval) {
    WindowsPlatform platform;
    EXPECT_FALSE(platform.AutorunValueExists(name));
    const std::string command = "\"C:\\Program Files\\Korvane & Co\\KorvaneFree.exe\"";
    ASSERT_TRUE(windows::WriteRunValue(name, command));
    EXPECT_EQ(windows::ReadRunValue(name), command);
    // A value written through the shell helper must be visible to the platform's own existence
    // check.
    EXPECT_TRUE(platform.AutorunValueExists(name));
    ASSERT_TRUE(windows::DeleteRunValue(name));
    EXPECT_FALSE(platform.AutorunValueExists(name));
    EXPECT_TRUE(windows::DeleteRunValue(name)) << "a missing value is removed already";
}

TEST(ShellLink, IsWrittenAndReadBack) {
    const test::TempFolder folder;
    const fs::path link = folder / L"Korvane Free.lnk";
    const fs::path target = SystemProgram(L"notepad.exe");
    const Status written = windows::WriteShellLink(link, target, "Korvane");
    ASSERT_TRUE(written) << written.Error;
    const Result<fs::path> read = windows::ReadShellLinkTarget(link);
    ASSERT_TRUE(read) << read.Error();
    // The target read back is compared by file identity, since its spelling may differ from the
    // one written.
    EXPECT_TRUE(fs::equivalent(read.Value(), target)) << read.Value();
    EXPECT_FALSE(windows::ReadShellLinkTarget(folder / "missing.lnk"));
}

TEST(VersionResources, TheTwelveFieldsOfAProgramAreRead) {
    WindowsPlatform platform;
    const Result<VersionTexts> texts =
        platform.ReadVersionInfo(OwnExecutablePath().parent_path() / KORVANE_ARGUMENT_ECHO);
    ASSERT_TRUE(texts) << texts.Error();
    // All twelve fields must match the resource built into the echo program exactly, including
    // blanks, the ampersand and the version strings.
    EXPECT_EQ(texts.Value(), (VersionTexts{.CompanyName = "Korvane Test Makers",
                                           .FileDescription = "Argument echo & waiting child",
                                           .FileVersion = "1.2.3.4",
                                           .InternalName = "korvane_argument_echo",
                                           .LegalCopyright = "Copyright (C) the testers",
                                           .LegalTrademarks = "No marks",
                                           .OriginalFileName = "korvane_argument_echo.exe",
                                           .ProductName = "Korvane tests",
                                           .ProductVersion = "1.2 beta",
                                           .Comments = "Written for the version reader",
                                           .PrivateBuild = "private",
                                           .SpecialBuild = "special"}));
}

// Wine's own programs carry icons but, built as they are, not always a version resource: a
// Windows program of the system is read where it has one.
TEST(VersionResources, AProgramOfTheSystemIsReadWhereItHasThem) {
    WindowsPlatform platform;
    const fs::path notepad = SystemProgram(L"notepad.exe");
    DWORD ignored = 0;
    // A size of 0 means the file has no version resource, so the test is skipped rather than
    // failed.
    if (::GetFileVersionInfoSizeW(notepad.c_str(), &ignored) == 0)
        GTEST_SKIP() << "this system's notepad.exe has no version resource";
    const Result<VersionTexts> texts = platform.ReadVersionInfo(notepad);
    ASSERT_TRUE(texts) << texts.Error();
    EXPECT_FALSE(texts->FileVersion.empty());
}

TEST(VersionResources, AFileWithoutThemIsAFailure) {
    WindowsPlatform platform;
    const test::TempFolder folder;
    // The temporary stream writes and closes at the end of the statement, leaving a plain text
    // file with no resources.
    std::ofstream(folder / "plain.txt") << "no resources";
    EXPECT_FALSE(platform.ReadVersionInfo(folder / "plain.txt"));
    EXPECT_FALSE(platform.ReadVersionInfo(folder / "missing.exe"));
    EXPECT_FALSE(platform.ExtractFirstIcon(folder / "plain.txt"));
}

// The icon comes as a PNG or as an .ico file of one image, both of which the windows read.
TEST(VersionResources, TheFirstIconOfAProgramIsAPicture) {
    WindowsPlatform platform;
    const Result<std::string> icon = platform.ExtractFirstIcon(SystemProgram(L"notepad.exe"));
    ASSERT_TRUE(icon) << icon.Error();
    const bool png = icon->starts_with("\x89PNG");
    // An .ico starts with two zero bytes and type 1; more than 22 bytes means more than its 6-byte
    // header and one 16-byte entry, so image data follows.
    const bool ico = icon->size() > 22 && icon->compare(0, 4, std::string("\0\0\1\0", 4)) == 0;
    EXPECT_TRUE(png || ico);
}

}  // namespace
}  // namespace korvane
