/*
 * Tests the system-folder respelling, and how DescribeFile and FilePropertiesReader turn the
 * platform's FileInfo into display texts: name and folder, type, size with both separators, owner,
 * permission string, local times and packages. The reader makes one platform query per path.
 * ReadNative also trims the text and tries both folder spellings.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "common/Utf8Path.h"
#include "platform/fake/FakePlatform.h"
#include "processes/FileProperties.h"
#include "processes/NativePath.h"

namespace korvane {
namespace {

// Matching ignores letter case and changes only the first occurrence. The replacement comes out in
// lower case, and a path containing neither folder name is returned unchanged.
TEST(NativePath, RespellsTheFirstOccurrenceInAnyCase) {
    EXPECT_EQ(SpellSysnative("C:\\Windows\\System32\\system32\\a.exe"),
              "C:\\Windows\\sysnative\\system32\\a.exe");
    EXPECT_EQ(SpellSystem32("c:\\windows\\SysNative\\a.exe"), "c:\\windows\\system32\\a.exe");
    EXPECT_EQ(SpellSysnative("/usr/bin/App"), "/usr/bin/App");
}

// A folder as the system spells it: Windows writes its own separator for a normalised path.
std::string SystemSpelling(const char* folder) {
    // make_preferred turns '/' into '\' on Windows and changes nothing elsewhere, so the expected
    // folders fit either system.
    return Utf8FromPath(std::filesystem::path(folder).make_preferred());
}

// Milliseconds since 1970 of a local time, as the platform gives file times.
std::int64_t LocalUnixMs(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative tm_isdst lets mktime decide whether daylight saving applies, so the value matches
    // local time as it is formatted back.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local)) * 1000;
}

// One file the platform describes, read through the reader as the windows read it.
struct FilePropertiesFixture : ::testing::Test {
    FakePlatform platform;
    // The first separator marks decimals and the second groups thousands, so 2500 bytes reads
    // "2,500 bytes (2.44 KB)" since 2500 / 1024 = 2.44.
    FilePropertiesReader reader{platform, NumberSeparators{".", ","}};
    FileInfo tool = Tool();

    static FileInfo Tool() {
        FileInfo info;
        info.Kind = FileKind::Regular;
        info.SizeBytes = 2500;
        info.Owner = "ann";
        info.Group = "staff";
        info.Mode = 0640;
        // The extra 999 ms must not round the shown seconds up; the time still reads 10:20:30.
        info.ModifiedUnixMs = LocalUnixMs(2024, 3, 1, 10, 20, 30) + 999;
        info.AccessedUnixMs = LocalUnixMs(2024, 3, 2, 10, 20, 31);
        info.Packages = {"last", "tool"};
        return info;
    }
};

TEST_F(FilePropertiesFixture, DescribesTheFile) {
    platform.Files["/opt/app/Tool"] = tool;
    const auto properties = reader.Read("/opt/app/Tool");
    ASSERT_TRUE(properties) << properties.Error();
    EXPECT_EQ(properties->Name, "Tool");
    EXPECT_EQ(properties->Folder, SystemSpelling("/opt/app"));
    EXPECT_EQ(properties->Type, "regular file");
    EXPECT_EQ(properties->Size, "2,500 bytes (2.44 KB)");
    EXPECT_EQ(properties->Owner, "ann:staff");
    EXPECT_EQ(properties->Permissions, "rw-r----- (0640)");
    EXPECT_EQ(properties->Modified, "2024.03.01 10:20:30");
    EXPECT_EQ(properties->Accessed, "2024.03.02 10:20:31");
    EXPECT_EQ(properties->Package, "last, tool");
    EXPECT_EQ(platform.FileInfoCalls, 1);
}

TEST_F(FilePropertiesFixture, ModesTypesAndSizes) {
    const struct {
        std::uint32_t mode;
        const char* type;
        const char* permissions;
    } modes[] = {
        {0755, "regular file, executable", "rwxr-xr-x (0755)"},
        {0100, "regular file, executable", "--x------ (0100)"},
        {04754, "regular file, executable", "rwsr-xr-- (4754)"},
        {04644, "regular file", "rwSr--r-- (4644)"},
        {01777, "regular file, executable", "rwxrwxrwt (1777)"},
        {02770, "regular file, executable", "rwxrws--- (2770)"},
        {01776, "regular file, executable", "rwxrwxrwT (1776)"},
    };
    // Any execute bit makes a regular file executable. A set-id or sticky bit shows as s or t over
    // a set execute bit and as S or T over a clear one, and the octal part keeps four digits.
    for (const auto& m : modes) {
        FileInfo info = tool;
        info.Mode = m.mode;
        const FileProperties properties = DescribeFile("/a/Tool", info, {});
        EXPECT_EQ(properties.Type, m.type) << m.permissions;
        EXPECT_EQ(properties.Permissions, m.permissions);
    }

    FileInfo large = tool;
    large.SizeBytes = 5000000;
    // With the separators swapped, 5000000 / 1048576 = 4.768 shows as 4,77 MB.
    EXPECT_EQ(DescribeFile("/a/Tool", large, {",", "."}).Size, "5.000.000 bytes (4,77 MB)");

    const struct {
        FileKind kind;
        std::optional<std::string> target;
        const char* type;
    } kinds[] = {
        {FileKind::Folder, {}, "folder"},
        {FileKind::SymbolicLink, "Tool", "symbolic link to Tool"},
        {FileKind::SymbolicLink, {}, "symbolic link"},
        {FileKind::CharacterDevice, {}, "character device"},
        {FileKind::BlockDevice, {}, "block device"},
        {FileKind::NamedPipe, {}, "named pipe"},
        {FileKind::Socket, {}, "socket"},
        {FileKind::Unknown, {}, "unknown"},
    };
    // A symbolic link names its target only when the platform gave one.
    for (const auto& k : kinds) {
        FileInfo info = tool;
        info.Kind = k.kind;
        info.LinkTarget = k.target;
        EXPECT_EQ(DescribeFile("/a/x", info, {}).Type, k.type);
    }
}

TEST_F(FilePropertiesFixture, NamesAndFoldersOfUnusualPaths) {
    const struct {
        const char* path;
        const char* name;
        const char* folder;
    } cases[] = {{"/a/b/", "b", "/a"}, {"/a//b/./c", "c", "/a/b"}, {"/", "/", ""}, {"/a/../b", "b", "/"}};
    // A trailing slash, doubled slashes and "." are dropped, and ".." removes the part before it.
    // The root keeps "/" as its name, with an empty folder.
    for (const auto& c : cases) {
        const FileProperties properties = DescribeFile(c.path, tool, {});
        EXPECT_EQ(properties.Name, SystemSpelling(c.name)) << c.path;
        EXPECT_EQ(properties.Folder, SystemSpelling(c.folder)) << c.path;
    }
}

TEST_F(FilePropertiesFixture, AFileThePlatformCannotExamineGivesItsText) {
    const auto properties = reader.Read("/missing");
    ASSERT_FALSE(properties);
    EXPECT_EQ(properties.Error(), "No such file or directory");
}

TEST_F(FilePropertiesFixture, PathTextsAreTrimmedAndTriedInBothSystemFolderSpellings) {
    platform.Files["/w/Tool"] = tool;
    platform.Files["/w/sysnative/only-native"] = tool;
    platform.Files["/w/system32/only-32"] = tool;
    const struct {
        std::string text;
        const char* name;
    } cases[] = {
        {"  /w/Tool \t", "Tool"},
        {"/w/System32/only-native", "only-native"},
        {"/w/SysNative/only-32", "only-32"},
    };
    // Surrounding spaces and tabs are trimmed. A path not found as written is retried with
    // System32 as sysnative and SysNative as system32, and the read fails when neither folder
    // holds the file.
    for (const auto& c : cases) {
        const auto properties = reader.ReadNative(c.text);
        ASSERT_TRUE(properties) << c.text;
        EXPECT_EQ(properties->Name, c.name);
    }
    EXPECT_FALSE(reader.ReadNative("/w/system32/nowhere"));
}

}  // namespace
}  // namespace korvane
