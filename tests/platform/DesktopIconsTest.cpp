#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/DesktopIcons.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

TEST(DesktopEntryParser, OnlyTheMainGroupCounts) {
    const DesktopEntry entry = ParseDesktopEntry(
        "[Desktop Entry]\r\nName=Editor\r\nExec = editor --new %F\r\nIcon=editor\r\n\r\n"
        "[Desktop Action new]\nExec=other\nIcon=other\n");
    EXPECT_EQ(entry.Exec, "editor --new %F");
    EXPECT_EQ(entry.Icon, "editor");
    EXPECT_EQ(entry.TryExec, "");
}

// A data folder with three entries and the hicolor theme, a search path with the programs.
TEST(DesktopIcons, TheEntryThatStartsTheExecutableGivesItsPngIcon) {
    test::TempFolder root{"share", "bin", "opt"};
    test::WriteBytes(root / "bin/editor", "ELF");
    test::WriteBytes(root / "opt/real-tool", "ELF");
    fs::create_symlink(root / "opt/real-tool", root / "bin/tool");
    test::WriteBytes(root / "bin/plain", "ELF");
    test::WriteBytes(root / "share/applications/editor.desktop",
                     "[Desktop Entry]\nExec=editor %F\nIcon=editor\n");
    test::WriteBytes(root / "share/applications/sub/tool.desktop",
                     "[Desktop Entry]\nTryExec=tool\nExec=sh -c tool\nIcon=tool.png\n");
    test::WriteBytes(root / "share/applications/plain.desktop",
                     "[Desktop Entry]\nExec=plain\nIcon=no-such-icon\n");
    test::WriteBytes(root / "share/icons/hicolor/16x16/apps/editor.png", "small");
    test::WriteBytes(root / "share/icons/hicolor/48x48/apps/editor.png", "PNG of editor");
    test::WriteBytes(root / "share/pixmaps/tool.png", "PNG of tool");

    DesktopIcons icons({root / "share"}, {root / "bin"});
    const auto editor = icons.IconOf(root / "bin/editor");
    ASSERT_TRUE(editor) << editor.Error();
    EXPECT_EQ(editor.Value(), "PNG of editor") << "48 pixels before 16";
    const auto tool = icons.IconOf(root / "opt/real-tool");
    ASSERT_TRUE(tool) << "a link on the search path leads to the real file";
    EXPECT_EQ(tool.Value(), "PNG of tool");
    EXPECT_FALSE(icons.IconOf(root / "bin/plain")) << "an icon without a PNG";
    const auto none = icons.IconOf(root / "opt/missing");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.Error(), "No desktop entry starts this executable");
}

}  // namespace
}  // namespace korvane
