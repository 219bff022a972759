#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/LinuxPlatform.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// A root folder of its own with a package database in it and one file of known size, time and
// mode; the backend is pointed at them rather than at the machine's.
struct LinuxFilesFixture : ::testing::Test {
    test::TempFolder root{"dpkg", "usr/bin"};
    fs::path dpkg = root / "dpkg";
    fs::path file = root / "usr" / "bin" / "Tool";
    std::unique_ptr<LinuxPlatform> platform;

    void SetUp() override { test::WriteBytes(file, std::string(2500, 'x')); }
    LinuxPlatform& Platform() {
        if (!platform) platform = std::make_unique<LinuxPlatform>("/proc", "/sys", root.Path(), dpkg);
        return *platform;
    }
};

TEST_F(LinuxFilesFixture, DescribesTheFileItself) {
    const timespec modified{1709288430, 250000000};
    const timespec accessed{1709374831, 0};
    const timespec times[2] = {accessed, modified};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    ASSERT_EQ(::chmod(file.c_str(), 04754), 0);

    const auto info = Platform().ReadFileInfo(file);
    ASSERT_TRUE(info) << info.Error();
    EXPECT_EQ(info->Kind, FileKind::Regular);
    EXPECT_EQ(info->SizeBytes, 2500u);
    EXPECT_EQ(info->Mode, 04754u);
    EXPECT_EQ(info->Owner, ::getpwuid(::geteuid())->pw_name);
    EXPECT_EQ(info->Group, ::getgrgid(::getegid())->gr_name);
    EXPECT_EQ(info->ModifiedUnixMs, 1709288430250);
    EXPECT_EQ(info->AccessedUnixMs, 1709374831000);
    EXPECT_FALSE(info->LinkTarget);
    EXPECT_TRUE(info->Packages.empty());

    EXPECT_EQ(Platform().ReadFileInfo(root.Path())->Kind, FileKind::Folder);
    fs::create_symlink("Tool", root / "usr" / "bin" / "link");
    const auto link = Platform().ReadFileInfo(root / "usr" / "bin" / "link");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Kind, FileKind::SymbolicLink);
    EXPECT_EQ(link->LinkTarget, "Tool");

    const auto missing = Platform().ReadFileInfo(root / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Error(), "No such file or directory");
}

TEST_F(LinuxFilesFixture, ThePackagesAreTheListsThatNameTheExactPath) {
    const std::string folder = (root / "usr" / "bin").string();
    test::WriteBytes(dpkg / "tool:amd64.list", "/.\n" + folder + "\n" + file.string() + "\n");
    test::WriteBytes(dpkg / "other.list", "/.\n" + file.string() + "s\n" + folder + "\n");
    test::WriteBytes(dpkg / "tool.md5sums", file.string() + "\n");
    test::WriteBytes(dpkg / "last.list", file.string());  // no line end after the last line
    EXPECT_EQ(Platform().ReadFileInfo(file)->Packages, (std::vector<std::string>{"last", "tool"}));
    EXPECT_EQ(Platform().ReadFileInfo(folder)->Packages, (std::vector<std::string>{"other", "tool"}));

    LinuxPlatform withoutDatabase("/proc", "/sys", root.Path(), root / "no-database");
    EXPECT_TRUE(withoutDatabase.ReadFileInfo(file)->Packages.empty());
}

// Where /bin is a link into /usr the lists may name a file under either spelling.
TEST_F(LinuxFilesFixture, ALinkOfTheRootFolderGivesThePathItsOtherSpelling) {
    fs::create_directory_symlink("usr/bin", root / "bin");
    test::WriteBytes(dpkg / "old.list", "/bin/tool\n");
    test::WriteBytes(dpkg / "new.list", "/usr/bin/tool\n");
    test::WriteBytes(dpkg / "near.list", "/usr/binx/tool\n");
    const std::vector<std::string> both{"new", "old"};
    for (const char* spelling : {"/usr/bin/tool", "/bin/tool", "/usr/bin/../bin/tool"}) {
        EXPECT_EQ(Platform().OwningPackages(spelling), both) << spelling;
    }
    EXPECT_EQ(Platform().OwningPackages("/usr/binx/tool"), std::vector<std::string>{"near"});
}

// The database is read once, at the first question: a list written later is not seen by the same
// backend, and a second backend reads it afresh.
TEST_F(LinuxFilesFixture, TheDatabaseIsReadOnceAtTheFirstQuestion) {
    test::WriteBytes(dpkg / "first.list", file.string() + "\n");
    EXPECT_EQ(Platform().ReadFileInfo(file)->Packages, std::vector<std::string>{"first"});
    test::WriteBytes(dpkg / "second.list", file.string() + "\n");
    EXPECT_EQ(Platform().ReadFileInfo(file)->Packages, std::vector<std::string>{"first"});
    LinuxPlatform fresh("/proc", "/sys", root.Path(), dpkg);
    EXPECT_EQ(fresh.ReadFileInfo(file)->Packages, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace korvane
