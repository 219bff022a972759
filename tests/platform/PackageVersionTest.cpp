#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/PackageStatus.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// A root folder with a package database of three packages: "tool" installed with a
// machine-readable copyright file, "plain" installed with a free-form one, "gone" removed.
struct PackageVersionFixture : ::testing::Test {
    test::TempFolder root{"usr/bin"};
    // The package database sits at var/lib/dpkg inside the temporary root, so lookups through
    // Backend read only what SetUp writes.
    fs::path dpkg = root / "var/lib/dpkg";
    fs::path tool = root / "usr/bin/tool";
    fs::path plain = root / "usr/bin/plain";

    // Runs before each test, so every test starts from the same three packages; the two programs
    // get a few bytes so they exist as regular files.
    void SetUp() override {
        test::WriteBytes(tool, "ELF");
        test::WriteBytes(plain, "ELF");
        // The plain stanza ends its lines with CR LF, so the parser must accept both line ends.
        // The indented line after Description continues it and must stay out of the summary. The
        // gone package has a deinstall status, so its listed file counts as owned by no installed
        // package.
        test::WriteBytes(dpkg / "status",
                         "Package: tool\n"
                         "Status: install ok installed\n"
                         "Maintainer: Tool Makers <makers@example.org>\n"
                         "Architecture: amd64\n"
                         "Version: 2.1-3\n"
                         "Description: does tool things\n"
                         " A longer text that is not the summary.\n"
                         "Homepage: https://tool.example.org\n"
                         "\n"
                         "Package: plain\r\n"
                         "Status: install ok installed\r\n"
                         "Version: 1.0\r\n"
                         "Description: plain text\r\n"
                         "\r\n"
                         "Package: gone\n"
                         "Status: deinstall ok config-files\n"
                         "Version: 9\n");
        // The list of tool is named with an architecture suffix while the others are not, so both
        // names of a list file must be read; besides the program it lists a folder entry and the
        // files the indexing test sorts into runnable and not.
        test::WriteBytes(dpkg / "info/tool:amd64.list",
                         "/.\n/usr/bin/tool\n/usr/bin/tool-3.11\n/usr/lib/tool/ld-tool.so.2\n"
                         "/usr/share/doc/tool/changelog.gz\n/usr/share/tool/tool.py\n");
        test::WriteBytes(dpkg / "info/plain.list", "/usr/bin/plain\n");
        test::WriteBytes(dpkg / "info/gone.list", "/usr/bin/gone\n");
        test::WriteBytes(root / "usr/share/doc/tool/copyright",
                         "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
                         "Upstream-Name: tool\n\n"
                         "Files: *\n"
                         "Copyright: 2001-2024 Tool Makers\n"
                         "License: GPL\n\n"
                         "Files: debian/*\n"
                         "Copyright: 2024 Someone Else\n");
        test::WriteBytes(root / "usr/share/doc/plain/copyright", "Copyright: 1999 in free form\n");
    }
    // Passes the literal /proc and /sys paths together with the temporary root and its info
    // folder, so package lookups stay inside the fixture.
    LinuxPlatform Backend() { return LinuxPlatform("/proc", "/sys", root.Path(), dpkg / "info"); }
};

// The stanza of tool is traced into texts: Maintainer gives CompanyName, the first Description
// line FileDescription, Version both FileVersion and ProductVersion, Homepage Comments, and the
// name tool fills InternalName, OriginalFileName and ProductName; every other text stays empty.
TEST_F(PackageVersionFixture, TheOwningPackageGivesTheTwelveTexts) {
    LinuxPlatform backend = Backend();
    const auto texts = backend.ReadVersionInfo("/usr/bin/tool");
    ASSERT_TRUE(texts) << texts.Error();
    VersionTexts expected;
    expected.CompanyName = "Tool Makers <makers@example.org>";
    expected.FileDescription = "does tool things";
    expected.FileVersion = "2.1-3";
    expected.InternalName = "tool";
    expected.LegalCopyright = "2001-2024 Tool Makers";
    expected.OriginalFileName = "tool";
    expected.ProductName = "tool";
    expected.ProductVersion = "2.1-3";
    expected.Comments = "https://tool.example.org";
    EXPECT_EQ(texts.Value(), expected);

    // The CR LF stanza still yields its version, and a stanza without Maintainer leaves
    // CompanyName empty.
    const auto plainTexts = backend.ReadVersionInfo("/usr/bin/plain");
    ASSERT_TRUE(plainTexts);
    EXPECT_EQ(plainTexts->FileVersion, "1.0");
    EXPECT_EQ(plainTexts->LegalCopyright, "") << "a free-form copyright file gives no line";
    EXPECT_EQ(plainTexts->CompanyName, "");

    // A file of a removed package, a path no list names, and a folder all fail with the same
    // message.
    for (const char* path : {"/usr/bin/gone", "/usr/bin/nobody", "/usr/bin"}) {
        const auto none = backend.ReadVersionInfo(path);
        ASSERT_FALSE(none) << path;
        EXPECT_EQ(none.Error(), "No version information: the file belongs to no installed package");
    }
}

// Only files that can be a process's image are indexed: a name with dots in it is still one, while
// compressed documents and scripts (which run under their interpreter's image) are not.
TEST_F(PackageVersionFixture, FilesThatCanRunAsProgramsKeepTheirPackage) {
    // Each case is a path from the list of tool: the runnable ones map to that package, the others
    // to no package at all.
    LinuxPlatform backend = Backend();
    const std::vector<std::string> tool{"tool"};
    const std::pair<const char*, bool> cases[] = {{"/usr/bin/tool-3.11", true},
                                                  {"/usr/lib/tool/ld-tool.so.2", true},
                                                  {"/usr/share/doc/tool/changelog.gz", false},
                                                  {"/usr/share/tool/tool.py", false}};
    for (const auto& [path, indexed] : cases)
        EXPECT_EQ(backend.OwningPackages(path), indexed ? tool : std::vector<std::string>{}) << path;
}

// A package installed while the program runs changes the status file: the index is built again.
// An unchanged status file is never read twice.
TEST_F(PackageVersionFixture, TheIndexIsRebuiltWhenTheStatusFileChanges) {
    // The first lookup builds the index from the status file and the lists as they are now.
    LinuxPlatform backend = Backend();
    ASSERT_FALSE(backend.ReadVersionInfo("/usr/bin/new"));
    // A new list file alone is not enough, since the index is only built again when the status
    // file changes.
    test::WriteBytes(dpkg / "info/new.list", "/usr/bin/new\n");
    EXPECT_FALSE(backend.ReadVersionInfo("/usr/bin/new")) << "the status file has not changed";

    // The status file is read in binary so the CR LF lines of plain are written back unchanged,
    // with the new stanza appended.
    std::ifstream in(dpkg / "status", std::ios::binary);
    std::stringstream status;
    status << in.rdbuf();
    test::WriteBytes(dpkg / "status",
                     status.str() + "\nPackage: new\nStatus: install ok installed\nVersion: 0.1\n");
    // Pushing the write time five seconds ahead makes the rewrite show as a change even where the
    // file system would give both writes the same time.
    fs::last_write_time(dpkg / "status", fs::last_write_time(dpkg / "status") + std::chrono::seconds(5));
    const auto texts = backend.ReadVersionInfo("/usr/bin/new");
    ASSERT_TRUE(texts) << texts.Error();
    EXPECT_EQ(texts->ProductVersion, "0.1");
    EXPECT_EQ(backend.OwningPackages("/usr/bin/new"), std::vector<std::string>{"new"});
}

TEST(PackageStatusParser, CopyrightLineCases) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"Format: x\nCopyright: 2020 A\nCopyright: 2021 B\n", "2020 A"},
        {"Format: x\r\nFiles: *\r\nCopyright:\r\n  2019 On The Next Line\r\n", "2019 On The Next Line"},
        {"Format: x\nFiles: *\n", ""},
        {"This package was debianized by someone.\nCopyright: 1999\n", ""},
        {"", ""},
        {"Format: x\nCopyrights: not the field\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCopyrightLine(c.text), c.line) << c.text;
}

// Whether a file list of the machine's package database names path, read without the code under
// test (either spelling, as the root folder's links make /bin and /usr/bin one folder).
bool PackageDatabaseLists(const fs::path& path) {
    // Reads the list files directly, so the live test can skip on a machine whose database does
    // not list the program.
    const fs::path info = "/var/lib/dpkg/info";
    std::error_code error;
    // The error_code overload leaves the loop empty when the folder is missing, so the function
    // returns false instead of throwing.
    for (const auto& entry : fs::directory_iterator(info, error)) {
        if (entry.path().extension() != ".list") continue;
        std::ifstream list(entry.path());
        // Each line of a list is one path; a match on the /bin spelling counts too.
        for (std::string line; std::getline(list, line);)
            if (line == path.string() || line == "/bin/" + path.filename().string()) return true;
    }
    return false;
}

// Once against the machine: an installed program gets its package's name and version.
TEST(PackageVersionLive, AnInstalledBinaryGetsItsPackage) {
    const fs::path sleep = "/usr/bin/sleep";
    // Skips rather than fails on machines without a package database, or where no list names the
    // program.
    if (!fs::exists("/var/lib/dpkg/status") || !fs::exists(sleep) || !PackageDatabaseLists(sleep))
        GTEST_SKIP() << "no package database that lists " << sleep;
    // The default-constructed backend reads the machine's own folders.
    LinuxPlatform backend;
    const auto packages = backend.OwningPackages(sleep);
    ASSERT_FALSE(packages.empty());
    const auto texts = backend.ReadVersionInfo(sleep);
    ASSERT_TRUE(texts) << texts.Error();
    EXPECT_EQ(texts->ProductName, packages.front());
    EXPECT_EQ(texts->OriginalFileName, "sleep");

    // The status file is parsed again here without the backend, so the reported version is checked
    // against the stanza of the package that owns the program.
    std::ifstream in("/var/lib/dpkg/status", std::ios::binary);
    std::stringstream status;
    status << in.rdbuf();
    const auto fields = ParsePackageStatus(status.str());
    ASSERT_TRUE(fields.contains(packages.front()));
    EXPECT_EQ(texts->FileVersion, fields.at(packages.front()).Version);
    EXPECT_FALSE(texts->FileVersion.empty());
}

}  // namespace
}  // namespace korvane
