/*
 * Tests how executable paths are checked, versioned and turned into icon files through a fake
 * platform. Size and existence lookups retry a path with its first system32 or sysnative folder
 * respelled. Version texts are read live in full, or archived with a 255-byte cut and stamped by a
 * fixed clock. Icons from the platform go through a picture reader unless they are already PNG,
 * are wrapped as ICO, and are stored once per program in an "ext" subfolder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "platform/fake/FakePlatform.h"
#include "processes/ExecutableInfo.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The smallest header a PNG reader accepts for its size: signature and IHDR with width and height.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    // These 16 bytes are the PNG signature plus the IHDR chunk's length and type. The length of 13
    // covers the width, the height and the five closing bytes, and no CRC follows, so the header
    // is 29 bytes.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>((v >> shift) & 0xFF));
    return png + std::string("\x08\x06\0\0\0", 5);
}

struct ExecutableInfoFixture : ::testing::Test {
    FakePlatform platform;
    FixedClock clock;
};

// A 32-bit program on 64-bit Windows reaches the system folder only as "sysnative"; only the first
// "system32" of a path is respelled.
TEST_F(ExecutableInfoFixture, ExistenceAndSizeTryBothSpellings) {
    // Only the sysnative spellings are registered, so a query through System32 succeeds only after
    // respelling.
    platform.FileSizes["C:\\Windows\\sysnative\\calc.exe"] = 4096;
    platform.FileSizes["c:\\sysnative\\a\\system32\\b.exe"] = 7;
    platform.FileSizes["/usr/bin/empty"] = 0;
    platform.FileSizes["/usr/bin/tool"] = 1234;

    EXPECT_TRUE(FileExistsNative(platform, "C:\\Windows\\System32\\calc.exe"));
    // The map holds only the lower-case sysnative key and letter case is otherwise kept, so this
    // query reaches it only through respelling.
    EXPECT_TRUE(FileExistsNative(platform, "C:\\Windows\\SYSNATIVE\\calc.exe"));
    EXPECT_EQ(GetFileSizeNative(platform, "C:\\Windows\\System32\\calc.exe"), 4096u);
    EXPECT_EQ(GetFileSizeNative(platform, "C:\\Windows\\sysnative\\calc.exe"), 4096u);
    // Respelling the first system32 gives c:\sysnative\a\system32\b.exe, the registered key. In
    // the next query the first system32 comes after "a", and its respelling matches no key.
    EXPECT_TRUE(FileExistsNative(platform, "c:\\system32\\a\\system32\\b.exe"));
    EXPECT_EQ(GetFileSizeNative(platform, "c:\\system32\\a\\system32\\b.exe"), 7u);
    EXPECT_FALSE(FileExistsNative(platform, "c:\\a\\system32\\system32\\b.exe"))
        << "only the first system32 is respelled";
    EXPECT_EQ(GetFileSizeNative(platform, "/usr/bin/tool"), 1234u);
    EXPECT_EQ(GetFileSizeNative(platform, "/usr/bin/empty"), 0u);
    EXPECT_TRUE(FileExistsNative(platform, "/usr/bin/empty"));
    // A missing file and an empty one both report size 0, so only FileExistsNative tells them
    // apart.
    EXPECT_EQ(GetFileSizeNative(platform, "/usr/bin/missing"), 0u);
    EXPECT_FALSE(FileExistsNative(platform, "/usr/bin/missing"));
    EXPECT_FALSE(FileExistsNative(platform, "/USR/BIN/TOOL")) << "the letter case of a path is kept";
}

// 254 'a' bytes plus the two bytes of é make 256. A cut at 255 would split é, so the archive keeps
// only the 254 bytes.
TEST_F(ExecutableInfoFixture, ArchiveCutsAt255AndTheLiveReadingDoesNot) {
    VersionTexts texts;
    texts.CompanyName = std::string(254, 'a') + "\xC3\xA9" + "tail";  // é straddles the cut
    texts.ProductVersion = "2.1-3";
    texts.Comments = "https://example.org";
    platform.FileSizes["/usr/bin/tool"] = 10;
    platform.Versions["/usr/bin/tool"] = texts;

    TFileVersionData data;
    ASSERT_TRUE(ArchiveFileVersion(platform, clock, "/usr/bin/tool", data));
    EXPECT_TRUE(data.Archived);
    EXPECT_EQ(data.ArchivedAt, clock.now);
    EXPECT_EQ(data.CompanyName, std::string(254, 'a')) << "no half character is kept";
    EXPECT_EQ(data.ProductVersion, "2.1-3");
    EXPECT_EQ(data.Comments, "https://example.org");

    const auto live = ReadFileVersion(platform, "/usr/bin/tool");
    ASSERT_TRUE(live);
    EXPECT_EQ(live->CompanyName, texts.CompanyName);
}

// A failed archive leaves data equal to a default TFileVersionData, erasing the earlier flag and
// name. The live reading reports the platform's no-version text.
TEST_F(ExecutableInfoFixture, NoFileOrNoVersionArchivesNothing) {
    platform.FileSizes["/usr/local/bin/own"] = 10;
    TFileVersionData data;
    data.Archived = true;
    data.CompanyName = "left over";
    EXPECT_FALSE(ArchiveFileVersion(platform, clock, "/usr/local/bin/own", data));
    EXPECT_EQ(data, TFileVersionData{});
    EXPECT_EQ(ReadFileVersion(platform, "/usr/local/bin/own").Error(), platform.NoVersionText);

    platform.Versions["/gone"] = VersionTexts{};
    EXPECT_FALSE(ArchiveFileVersion(platform, clock, "/gone", data)) << "a missing file is not read";
}

// Reads the pictures it was given, as the windows' image readers would, and counts the calls.
class ScriptedPictures final : public IconPictureReader {
public:
    // Counts every call, found or not, and gives nullopt for any picture it was not scripted with.
    std::optional<std::string> PngOf(std::string_view picture) override {
        ++calls;
        const auto found = png.find(std::string(picture));
        if (found == png.end()) return std::nullopt;
        return found->second;
    }
    std::map<std::string, std::string> png;
    int calls = 0;
};

TEST_F(ExecutableInfoFixture, TheIconIsExtractedOnceAndKept) {
    test::TempFolder folder{"ext"};
    ScriptedPictures pictures;
    platform.FileSizes["/usr/bin/editor"] = 10;
    platform.FileSizes["/usr/bin/plain"] = 10;
    platform.Icons["/usr/bin/editor"] = PngHeader(48, 48);

    EXPECT_TRUE(ExtractProcessIcon(platform, folder, "/usr/bin/editor", pictures));
    const fs::path ico = folder / "ext/editor.ico";
    EXPECT_EQ(ProcessIconFile(folder, "/usr/bin/editor"), ico);
    std::ifstream in(ico, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A one-image ICO is a 6-byte header and a 16-byte directory entry, 22 bytes in all, followed
    // by the PNG unchanged.
    ASSERT_EQ(bytes.size(), 22 + PngHeader(48, 48).size());
    // The bytes are reserved 0, type 1 and one image, then width and height of 48 as the byte
    // 0x30.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\0\0\1\0\1\0\x30\x30", 8));
    EXPECT_EQ(bytes.substr(22), PngHeader(48, 48));
    EXPECT_EQ(pictures.calls, 0) << "a PNG is taken as it is";

    // With the platform's icons cleared, success can only come from the file already written, and
    // the platform's icon call count stays at 1.
    platform.Icons.clear();
    EXPECT_TRUE(ExtractProcessIcon(platform, folder, "/usr/bin/editor", pictures))
        << "an icon file present is reused";
    EXPECT_EQ(platform.IconCalls, 1);
    EXPECT_FALSE(ExtractProcessIcon(platform, folder, "/usr/bin/plain", pictures));
    EXPECT_FALSE(ExtractProcessIcon(platform, folder, "/usr/bin/missing", pictures));
    EXPECT_FALSE(fs::exists(folder / "ext/plain.ico"));
}

// A non-PNG icon goes to the picture reader, and the reader's answer must itself be a PNG. The
// broken icon's answer is not one, the liar's icon gets no answer, and neither leaves a file.
TEST_F(ExecutableInfoFixture, AnIconInAnotherFormatIsReadByThePictureReader) {
    test::TempFolder folder{"ext"};
    ScriptedPictures pictures;
    pictures.png["<svg/>"] = PngHeader(64, 64);
    for (const char* path : {"/usr/bin/term", "/usr/bin/broken", "/usr/bin/liar"})
        platform.FileSizes[path] = 10;
    platform.Icons["/usr/bin/term"] = "<svg/>";
    platform.Icons["/usr/bin/broken"] = "/* XPM */ damaged";
    pictures.png["/* XPM */ damaged"] = "not a PNG either";
    platform.Icons["/usr/bin/liar"] = "neither";

    EXPECT_TRUE(ExtractProcessIcon(platform, folder, "/usr/bin/term", pictures));
    const std::string bytes = ReadFileBytes(folder / "ext/term.ico").value_or("");
    // The entry's width and height bytes, 0x40 for 64, come from the PNG the reader returned.
    EXPECT_EQ(bytes.substr(6, 2), "\x40\x40");
    EXPECT_EQ(bytes.substr(22), PngHeader(64, 64));
    EXPECT_FALSE(ExtractProcessIcon(platform, folder, "/usr/bin/broken", pictures));
    EXPECT_FALSE(ExtractProcessIcon(platform, folder, "/usr/bin/liar", pictures));
    EXPECT_FALSE(fs::exists(folder / "ext/broken.ico"));
    EXPECT_FALSE(fs::exists(folder / "ext/liar.ico"));
}

// An image path is UTF-8 text; on Windows the file names it stands for are UTF-16, and a
// conversion through the narrow code page would read and store other names.
TEST_F(ExecutableInfoFixture, AProgramNamedOutsideAsciiIsFoundAndItsIconKeepsItsName) {
    test::TempFolder folder{"ext"};
    ScriptedPictures pictures;
    const std::string program = "/opt/\u00e9diteur/\u65e5\u672c \u03a9.bin";
    platform.FileSizes[program] = 10;
    platform.Icons[program] = PngHeader(16, 16);

    EXPECT_EQ(GetFileSizeNative(platform, program), 10u);
    ASSERT_TRUE(ExtractProcessIcon(platform, folder, program, pictures));
    std::vector<std::u16string> names;
    for (const auto& entry : fs::directory_iterator(folder / "ext"))
        names.push_back(entry.path().filename().u16string());
    // The stored name is compared as UTF-16, so a path converted through the wrong code page would
    // show different characters.
    EXPECT_EQ(names, std::vector<std::u16string>{u"\u65e5\u672c \u03a9.bin.ico"});
    EXPECT_EQ(ProcessIconFile(folder, program).filename().u16string(), names.front());
}

// Dimensions of 256 and above are written as 0 in the one-byte fields, and smaller ones as they
// are. Text that is not PNG, or a header cut to 20 bytes with the height missing, gives no ICO.
TEST(IcoFromPng, SizesAndNonPictures) {
    EXPECT_EQ(IcoFromPng(PngHeader(256, 512))->substr(6, 2), std::string("\0\0", 2)) << "256 and more is 0";
    EXPECT_EQ(IcoFromPng(PngHeader(16, 32))->substr(6, 2), "\x10\x20");
    EXPECT_FALSE(IcoFromPng("GIF89a not a png at all"));
    EXPECT_FALSE(IcoFromPng(PngHeader(16, 16).substr(0, 20)));
}

}  // namespace
}  // namespace korvane
