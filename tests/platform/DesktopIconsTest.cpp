#include <gtest/gtest.h>
#include <sys/stat.h>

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
    EXPECT_FALSE(icons.IconOf(root / "bin/plain")) << "an icon without a picture";
    const auto none = icons.IconOf(root / "opt/missing");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.Error(), "No desktop entry starts this executable");
}

TEST(DesktopIcons, ScalableAndPixmapPicturesAfterPng) {
    test::TempFolder root{"share", "bin"};
    for (const char* program : {"term", "python", "both"}) test::WriteBytes(root / "bin" / program, "ELF");
    test::WriteBytes(root / "share/applications/term.desktop",
                     "[Desktop Entry]\nExec=term\nIcon=mini.term\n");
    test::WriteBytes(
        root / "share/applications/python.desktop",
        "[Desktop Entry]\nExec=python\nIcon=" + (root / "share/pixmaps/python3.xpm").string() + "\n");
    test::WriteBytes(root / "share/applications/both.desktop", "[Desktop Entry]\nExec=both\nIcon=both.svg\n");
    test::WriteBytes(root / "share/pixmaps/mini.term.svg", "<svg/>");
    test::WriteBytes(root / "share/pixmaps/python3.xpm", "/* XPM */");
    test::WriteBytes(root / "share/icons/hicolor/scalable/apps/both.svg", "<svg>both</svg>");
    test::WriteBytes(root / "share/pixmaps/both.png", "PNG of both");

    DesktopIcons icons({root / "share"}, {root / "bin"});
    const struct {
        const char* program;
        const char* picture;
    } cases[] = {{"term", "<svg/>"}, {"python", "/* XPM */"}, {"both", "PNG of both"}};
    for (const auto& c : cases) {
        const auto icon = icons.IconOf(root / "bin" / c.program);
        ASSERT_TRUE(icon) << c.program << ": " << icon.Error();
        EXPECT_EQ(icon.Value(), c.picture) << c.program;
    }
}

// Any program of the user can write a desktop entry: whatever its Icon names, the look-up answers
// at once, reads no more than an icon's size, and reads only inside the icon folders.
TEST(DesktopIcons, HostileIconsGiveNoIcon) {
    test::TempFolder root{"share", "bin", "elsewhere"};
    const fs::path pixmaps = root / "share/pixmaps";
    fs::create_directories(pixmaps);
    ASSERT_EQ(::mkfifo((pixmaps / "fifo.png").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", pixmaps / "zero.png");
    {
        std::ofstream huge(pixmaps / "huge.png", std::ios::binary);
        huge << "\x89PNG";
    }
    fs::resize_file(pixmaps / "huge.png", 200u * 1024 * 1024);  // sparse: no disk is used
    test::WriteBytes(root / "elsewhere/secret.png", "a picture outside the icon folders");
    fs::create_directory(pixmaps / "folder.png");
    ASSERT_EQ(::mkfifo((root / "share/applications-fifo").c_str(), 0600), 0);

    const struct {
        const char* program;
        std::string icon;
    } cases[] = {
        {"fifo", "fifo"},
        {"zero", "zero.png"},
        {"huge", "huge"},
        {"folder", "folder"},
        {"up", "../../elsewhere/secret.png"},
        {"upname", "../../elsewhere/secret"},
        {"absolute", (root / "elsewhere/secret.png").string()},
        {"sneaky", (pixmaps / "../../elsewhere/secret.png").string()},
        {"abs-fifo", (pixmaps / "fifo.png").string()},
    };
    for (const auto& c : cases) {
        test::WriteBytes(root / "bin" / c.program, "ELF");
        test::WriteBytes(root / "share/applications" / (std::string(c.program) + ".desktop"),
                         "[Desktop Entry]\nExec=" + std::string(c.program) + "\nIcon=" + c.icon + "\n");
    }
    // A desktop entry that is a FIFO is passed over, not waited on.
    fs::rename(root / "share/applications-fifo", root / "share/applications/blocking.desktop");

    DesktopIcons icons({root / "share"}, {root / "bin"});
    for (const auto& c : cases) {
        const auto icon = icons.IconOf(root / "bin" / c.program);
        ASSERT_FALSE(icon) << c.program << " gave " << icon.Value().size() << " bytes";
        EXPECT_EQ(icon.Error(), "The icon of the desktop entry has no picture that can be read") << c.program;
    }
}

TEST(ReadRegularFile, BoundedAndOnlyRegularFiles) {
    test::TempFolder root;
    test::WriteBytes(root / "ten", "0123456789");
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(ReadRegularFile(root / "ten", 10, false), "0123456789");
    EXPECT_EQ(ReadRegularFile(root / "ten", 9, false), std::nullopt);
    EXPECT_EQ(ReadRegularFile(root / "ten", 4, true), "0123");
    EXPECT_EQ(ReadRegularFile(root / "fifo", 10, true), std::nullopt);
    EXPECT_EQ(ReadRegularFile("/dev/zero", 10, true), std::nullopt);
    EXPECT_EQ(ReadRegularFile(root / "missing", 10, true), std::nullopt);
    EXPECT_EQ(ReadRegularFile(root.Path(), 10, true), std::nullopt);
}

}  // namespace
}  // namespace korvane
