/*
 * Checks the XDG launcher helpers. DesktopEntryExec quotes a program path into an Exec value,
 * ExecProgram reads the program back, and ParseDesktopFolder finds the desktop folder in user-dirs
 * text. XdgLaunchers creates, checks and removes an autostart entry and a desktop launcher in the
 * two folders it is given. Each fixture test works in its own temporary folder, with a program
 * path holding a space and a percent sign.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/TextFile.h"
#include "platform/linux/XdgLaunchers.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Program paths a user may install into: the entry must start exactly that file.
class ExecQuoting : public testing::TestWithParam<std::string> {};

// A round trip: the Exec value built for a path must lead ExecProgram back to that same path.
TEST_P(ExecQuoting, TheExecValueStartsTheSameFile) {
    const fs::path program = GetParam();
    const std::string exec = DesktopEntryExec(program);
    EXPECT_EQ(ExecProgram(exec), program) << exec;
    // A lone % would be a field code to the desktop.
    for (std::size_t i = 0; i < exec.size(); ++i) {
        // Each % must be followed by a second one, and the scan skips that second one, so "100%"
        // must appear as "100%%".
        if (exec[i] == '%') {
            ASSERT_LT(i + 1, exec.size());
            EXPECT_EQ(exec[++i], '%') << exec;
        }
    }
}

// Paths with spaces, both quote marks, percent signs and text like field codes, backslashes, a $
// variable and backticks.
INSTANTIATE_TEST_SUITE_P(Paths, ExecQuoting,
                         testing::Values("/opt/korvane/KorvaneFree", "/home/a b/My Programs/KorvaneFree",
                                         "/home/u/it's \"here\"/KorvaneFree",
                                         "/home/u/100%/%f %U/KorvaneFree",
                                         "/home/u/back\\slash/$HOME/`x`/KorvaneFree"));

TEST(ExecQuoting, KnownForms) {
    // A path with a space comes back whole inside double quotes.
    EXPECT_EQ(DesktopEntryExec("/a b/K"), "\"/a b/K\"");
    EXPECT_EQ(DesktopEntryExec("/a\\b/K"), "\"/a\\\\\\\\b/K\"");  // four backslashes in the file
    // Inside the quotes, % is doubled.
    EXPECT_EQ(DesktopEntryExec("/50%/K"), "\"/50%%/K\"");
    // An unquoted Exec gives its first space-separated word, and the later arguments are not part
    // of the program.
    EXPECT_EQ(ExecProgram("/usr/bin/other --flag"), fs::path("/usr/bin/other"));
    // An unterminated quote, like an empty value, gives no program at all.
    EXPECT_FALSE(ExecProgram("\"/unterminated"));
    EXPECT_FALSE(ExecProgram(""));
}

TEST(DesktopFolder, FromUserDirs) {
    const fs::path home = "/home/u";
    // Comment lines are skipped and $HOME is replaced by the given home, while an absolute quoted
    // value is taken as it stands.
    EXPECT_EQ(ParseDesktopFolder("# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home),
              fs::path("/home/u/Schreibtisch"));
    EXPECT_EQ(ParseDesktopFolder("XDG_DESKTOP_DIR=\"/data/desk\"", home), fs::path("/data/desk"));
    // Other XDG keys are ignored and an unquoted relative value is rejected; both give nothing.
    EXPECT_FALSE(ParseDesktopFolder("XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"", home));
    EXPECT_FALSE(ParseDesktopFolder("XDG_DESKTOP_DIR=relative", home));
}

struct LauncherFixture : testing::Test {
    test::TempFolder folder;
    // Autostart folder first, desktop folder second. Neither exists at the start, so the first
    // entry written must create its folder.
    XdgLaunchers launchers{{folder / "config" / "autostart", folder / "Desktop"}};
    const fs::path program = folder / "my programs" / "50% off" / "KorvaneFree";
    const fs::path entry = folder / "config" / "autostart" / "Korvane.desktop";
    const fs::path launcher = folder / "Desktop" / "Korvane.desktop";
};

TEST_F(LauncherFixture, AutostartEntryCreateExistsRemove) {
    EXPECT_FALSE(launchers.AutorunEntryExists("Korvane", program));
    ASSERT_TRUE(launchers.CreateAutorunEntry("Korvane", program));
    EXPECT_TRUE(launchers.AutorunEntryExists("Korvane", program));
    // An entry counts only when its Exec starts this exact program.
    EXPECT_FALSE(launchers.AutorunEntryExists("Korvane", "/usr/bin/KorvaneFree")) << "another program";
    const std::string text = ReadFileBytes(entry).value_or("");
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos);

    ASSERT_TRUE(launchers.RemoveAutorunEntry("Korvane"));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(launchers.AutorunEntryExists("Korvane", program));
    EXPECT_TRUE(launchers.RemoveAutorunEntry("Korvane")) << "nothing left to remove is no failure";
}

TEST_F(LauncherFixture, StaleOrHiddenEntriesDoNotCount) {
    fs::create_directories(entry.parent_path());
    // An entry for a program elsewhere counts as absent, and creating one writes over it.
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nExec=\"/old/place/KorvaneFree\"\n";
    EXPECT_FALSE(launchers.AutorunEntryExists("Korvane", program));
    ASSERT_TRUE(launchers.CreateAutorunEntry("Korvane", program)) << "a stale entry is replaced";
    EXPECT_TRUE(launchers.AutorunEntryExists("Korvane", program));

    // An otherwise matching entry marked Hidden=true no longer counts.
    std::ofstream(entry, std::ios::app) << "Hidden=true\n";
    EXPECT_FALSE(launchers.AutorunEntryExists("Korvane", program));
}

// A folder the entry cannot be written into: read-only for a user, and, as root writes anywhere,
// a file standing where the folder should be.
TEST_F(LauncherFixture, AnUnwritableAutostartFolderFails) {
    fs::create_directories(entry.parent_path().parent_path());
    // A file stands where the autostart folder should be, so even root cannot write the entry.
    std::ofstream(entry.parent_path()) << "not a folder";
    Status created = launchers.CreateAutorunEntry("Korvane", program);
    EXPECT_FALSE(created);
    EXPECT_FALSE(launchers.AutorunEntryExists("Korvane", program));

    if (::geteuid() == 0) return;
    fs::remove(entry.parent_path());
    fs::create_directories(entry.parent_path());
    fs::permissions(entry.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    created = launchers.CreateAutorunEntry("Korvane", program);
    // Write access is restored before checking, so the temporary folder can still be cleared if
    // the expectation fails.
    fs::permissions(entry.parent_path(), fs::perms::owner_all);
    EXPECT_FALSE(created);
    EXPECT_FALSE(launchers.AutorunEntryExists("Korvane", program));
}

TEST_F(LauncherFixture, DesktopLauncherIsMadeOnceAndRemoved) {
    auto change = launchers.EnsureDesktopShortcut("Korvane", program, true);
    ASSERT_TRUE(change) << change.Error();
    EXPECT_EQ(change.Value(), ShortcutChange::Created);
    struct stat info {};
    ASSERT_EQ(stat(launcher.c_str(), &info), 0);
    // The launcher must carry the owner's execute bit.
    EXPECT_TRUE(info.st_mode & S_IXUSR);
    const std::string text = ReadFileBytes(launcher).value_or("");
    // Path= names the program's own folder.
    EXPECT_NE(text.find("Path=" + program.parent_path().string() + "\n"), std::string::npos);
    EXPECT_NE(text.find("Icon="), std::string::npos);

    // An existing launcher, even one that points elsewhere, is never rewritten.
    std::ofstream(launcher) << "[Desktop Entry]\nExec=/elsewhere\n";
    change = launchers.EnsureDesktopShortcut("Korvane", program, true);
    EXPECT_EQ(change.Value(), ShortcutChange::Unchanged);
    EXPECT_EQ(ReadFileBytes(launcher), "[Desktop Entry]\nExec=/elsewhere\n");

    // false removes the launcher; asked again with nothing left, it reports Unchanged.
    EXPECT_EQ(launchers.EnsureDesktopShortcut("Korvane", program, false).Value(), ShortcutChange::Removed);
    EXPECT_FALSE(fs::exists(launcher));
    EXPECT_EQ(launchers.EnsureDesktopShortcut("Korvane", program, false).Value(), ShortcutChange::Unchanged);
}

}  // namespace
}  // namespace korvane
