#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "processes/FileProperties.h"
#include "processes/NativePath.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

TEST(NativePath, RespellsTheFirstOccurrenceInAnyCase) {
    EXPECT_EQ(SpellSysnative("C:\\Windows\\System32\\system32\\a.exe"),
              "C:\\Windows\\sysnative\\system32\\a.exe");
    EXPECT_EQ(SpellSystem32("c:\\windows\\SysNative\\a.exe"), "c:\\windows\\system32\\a.exe");
    EXPECT_EQ(SpellSysnative("/usr/bin/App"), "/usr/bin/App");
}

// A temporary folder with one file of known size and time, and a package database naming it.
struct FilePropertiesFixture : ::testing::Test {
    test::TempFolder folder{"dpkg"};
    fs::path file;
    fs::path dpkg;

    void SetUp() override {
        dpkg = folder / "dpkg";
        file = folder / "Tool";
        std::ofstream(file) << std::string(2500, 'x');
    }

    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
};

TEST_F(FilePropertiesFixture, DescribesTheFile) {
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 1;
    local.tm_hour = 10;
    local.tm_min = 20;
    local.tm_sec = 30;
    local.tm_isdst = -1;
    const timespec modified{std::mktime(&local), 0};
    const timespec accessed{modified.tv_sec + 3600 * 24 + 1, 0};
    const timespec times[2] = {accessed, modified};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    fs::permissions(file, fs::perms(0640));

    const auto properties = ReadFileProperties(file, dpkg, {".", ","});
    ASSERT_TRUE(properties) << properties.Error();
    EXPECT_EQ(properties->Name, "Tool");
    EXPECT_EQ(properties->Folder, folder.string());
    EXPECT_EQ(properties->Type, "regular file");
    EXPECT_EQ(properties->Size, "2,500 bytes (2.44 KB)");
    EXPECT_EQ(properties->Owner,
              std::string(::getpwuid(::geteuid())->pw_name) + ":" + ::getgrgid(::getegid())->gr_name);
    EXPECT_EQ(properties->Permissions, "rw-r----- (0640)");
    EXPECT_EQ(properties->Modified, "2024.03.01 10:20:30");
    EXPECT_EQ(properties->Accessed, "2024.03.02 10:20:31");
    EXPECT_EQ(properties->Package, "");
}

TEST_F(FilePropertiesFixture, ModesTypesAndSizes) {
    const struct {
        unsigned mode;
        const char* type;
        const char* permissions;
    } modes[] = {
        {0755, "regular file, executable", "rwxr-xr-x (0755)"},
        {0100, "regular file, executable", "--x------ (0100)"},
        {04754, "regular file, executable", "rwsr-xr-- (4754)"},
        {04644, "regular file", "rwSr--r-- (4644)"},
        {01777, "regular file, executable", "rwxrwxrwt (1777)"},
    };
    for (const auto& m : modes) {
        ASSERT_EQ(::chmod(file.c_str(), m.mode), 0);
        const auto properties = ReadFileProperties(file, dpkg);
        ASSERT_TRUE(properties);
        EXPECT_EQ(properties->Type, m.type) << m.permissions;
        EXPECT_EQ(properties->Permissions, m.permissions);
    }

    fs::resize_file(file, 5000000);
    EXPECT_EQ(ReadFileProperties(file, dpkg, {",", "."})->Size, "5.000.000 bytes (4,77 MB)");

    EXPECT_EQ(ReadFileProperties(folder, dpkg)->Type, "folder");
    fs::create_symlink("Tool", folder / "link");
    EXPECT_EQ(ReadFileProperties(folder / "link", dpkg)->Type, "symbolic link to Tool");
}

TEST_F(FilePropertiesFixture, TheOwningPackageIsTheListThatNamesTheExactPath) {
    Write(dpkg / "tool:amd64.list", "/.\n" + folder.string() + "\n" + file.string() + "\n");
    Write(dpkg / "other.list", "/.\n" + file.string() + "s\n" + folder.string() + "\n");
    Write(dpkg / "tool.md5sums", file.string() + "\n");
    Write(dpkg / "last.list", file.string());  // no line end after the last line
    EXPECT_EQ(ReadFileProperties(file, dpkg)->Package, "last, tool");
    EXPECT_EQ(ReadFileProperties(folder, dpkg)->Package, "other, tool");
    EXPECT_EQ(ReadFileProperties(file, folder / "no-database")->Package, "");
}

TEST_F(FilePropertiesFixture, AMissingFileGivesTheSystemText) {
    const auto properties = ReadFileProperties(folder / "missing", dpkg);
    ASSERT_FALSE(properties);
    EXPECT_EQ(properties.Error(), "No such file or directory");
}

TEST_F(FilePropertiesFixture, PathTextsAreTrimmedAndTriedInBothSystemFolderSpellings) {
    fs::create_directories(folder / "sysnative");
    fs::create_directories(folder / "system32");
    Write(folder / "sysnative" / "only-native", "");
    Write(folder / "system32" / "only-32", "");
    const struct {
        std::string text;
        const char* name;
    } cases[] = {
        {"  " + file.string() + " \t", "Tool"},
        {(folder / "System32" / "only-native").string(), "only-native"},
        {(folder / "SysNative" / "only-32").string(), "only-32"},
    };
    for (const auto& c : cases) {
        const auto properties = ReadFilePropertiesNative(c.text, dpkg);
        ASSERT_TRUE(properties) << c.text;
        EXPECT_EQ(properties->Name, c.name);
    }
    EXPECT_FALSE(ReadFilePropertiesNative((folder / "system32" / "nowhere").string(), dpkg));
}

}  // namespace
}  // namespace korvane
