/*
 * Tests how scanner parameters are read from antivir.ini. ApplyAntivirIni's line rules are run on
 * a file already split into lines, then LoadAntivirIni is run on files on disk. ApplyAntivirIni
 * changes only FileScanParams and MemScanParams of the product named and keeps the given values
 * for anything it does not find. The file is taken from the program folder unless the data folder
 * has one of its own, which then replaces it entirely. A file past the size limit and a FIFO are
 * both read without unbounded reading or waiting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "antivirus/AntivirIni.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

// Starting values the ini may override; Folder must come through every case unchanged.
const TAntivirInfo Defaults{"NOD32",    "ESET NOD32 Antivirus", "C:\\ESET\\",
                            "ecls.exe", "/file-default",        "/mem-default"};

// One parameterised case: a description printed by gtest, the file's lines, and the expected
// file-scan and memory-scan parameters.
struct IniCase {
    const char* what;
    std::vector<std::string> lines;
    std::string file, mem;
};

// Lets gtest name a failing case by its description rather than dumping its bytes.
void PrintTo(const IniCase& c, std::ostream* os) { *os << c.what; }

class AntivirIniCases : public ::testing::TestWithParam<IniCase> {};

// Every case starts from the same defaults and reads the block named NOD32.
TEST_P(AntivirIniCases, OverridesFollowTheFileRules) {
    TAntivirInfo info = Defaults;
    ApplyAntivirIni(GetParam().lines, "NOD32", info);
    EXPECT_EQ(info.FileScanParams, GetParam().file);
    EXPECT_EQ(info.MemScanParams, GetParam().mem);
    EXPECT_EQ(info.Folder, Defaults.Folder);
}

// Worked cases: "/abc/" has no quotes and loses both ends, giving "abc"; "\"/ab" loses its opening
// quote and its "b", giving "/a". In the first case the second value line ends the reading
// although both set the same key, so "/m" is never applied. The binary line is built with an
// explicit length of 21 so its NUL byte is kept.
INSTANTIATE_TEST_SUITE_P(
    Lines, AntivirIniCases,
    ::testing::Values(
        IniCase{"a repeated key wins and two values end the reading",
                {"[NOD32]", "NOD32_FILE_CMD=\"/a\"", "NOD32_FILE_CMD=\"/b\"", "NOD32_MEM_CMD=\"/m\""},
                "/b",
                "/mem-default"},
        IniCase{"both keys",
                {"  [NOD32]  ", "NOD32_MEM_CMD=\"/memory /boots\"", "NOD32_FILE_CMD=\"/f\""},
                "/f",
                "/memory /boots"},
        IniCase{
            "the opening line is never a value", {"NOD32_MEM_CMD=\"/x\""}, "/file-default", "/mem-default"},
        IniCase{"a key line opens the block and only later lines are read",
                {"NOD32_FILE_CMD=\"/a\"", "x", "NOD32_FILE_CMD=\"/b\""},
                "/b",
                "/mem-default"},
        IniCase{"the name is matched with its case",
                {"[nod32]", "NOD32_FILE_CMD=\"/a\""},
                "/file-default",
                "/mem-default"},
        IniCase{"a value without quotes loses its first and last character",
                {"[NOD32]", "NOD32_FILE_CMD=/abc/"},
                "abc",
                "/mem-default"},
        IniCase{"a missing closing quote loses the value's last character",
                {"[NOD32]", "NOD32_FILE_CMD=\"/ab"},
                "/a",
                "/mem-default"},
        IniCase{
            "an empty value empties the parameters", {"[NOD32]", "NOD32_FILE_CMD=\"\""}, "", "/mem-default"},
        IniCase{"a key without anything after it", {"[NOD32]", "NOD32_MEM_CMD="}, "/file-default", ""},
        IniCase{"a key line without = keeps all but its ends",
                {"[NOD32]", "xNOD32_FILE_CMDy"},
                "NOD32_FILE_CMD",
                "/mem-default"},
        IniCase{"binary bytes are kept as they are",
                {"[NOD32]", std::string("NOD32_FILE_CMD=\"\x01\xff\0z\"", 21)},
                std::string("\x01\xff\0z", 4),
                "/mem-default"},
        IniCase{
            "CR LF line ends are trimmed", {"[NOD32]\r", "NOD32_FILE_CMD=\"/c\"\r"}, "/c", "/mem-default"}));

// With no antivir.ini the defaults stay.
TEST(AntivirIniFile, MissingOrPresentFileInTheProgramFolder) {
    test::TempFolder folder;
    TAntivirInfo info = Defaults;
    LoadAntivirIni(PortableFolders(folder), "NOD32", info);
    EXPECT_EQ(info.FileScanParams, "/file-default");

    // CR LF line ends and a value holding spaces, slashes and an equals sign.
    std::ofstream(folder / "antivir.ini")
        << "[CLAMAV]\r\nCLAMAV_FILE_CMD=\"--config-file=/tmp/x y.conf\"\r\n";
    // The file has only a CLAMAV block, so a NOD32 read leaves the defaults.
    LoadAntivirIni(PortableFolders(folder), "NOD32", info);
    EXPECT_EQ(info.FileScanParams, "/file-default");
    LoadAntivirIni(PortableFolders(folder), "CLAMAV", info);
    EXPECT_EQ(info.FileScanParams, "--config-file=/tmp/x y.conf");
}

// An installed program's defaults are read until its user writes an antivir.ini of their own into
// the data folder, which then counts whole.
TEST(AntivirIniFile, TheUsersOwnFileInTheDataFolderOverridesTheInstalledOne) {
    test::TempFolder program;
    test::TempFolder data;
    // Separate program and data folders, as an installed program has.
    const ProgramFolders installed{program, data};
    std::ofstream(program / "antivir.ini") << "[CLAMAV]\r\nCLAMAV_FILE_CMD=\"--installed\"\r\n";
    TAntivirInfo info = Defaults;
    LoadAntivirIni(installed, "CLAMAV", info);
    EXPECT_EQ(info.FileScanParams, "--installed");
    // AntivirIniPath names the file that counts, here the installed one.
    EXPECT_EQ(AntivirIniPath(installed), program / "antivir.ini");

    std::ofstream(data / "antivir.ini") << "[CLAMAV]\r\nCLAMAV_MEM_CMD=\"--own\"\r\n";
    // Reset so the second load shows the file-scan value falling back to the default rather than
    // the installed file's "--installed".
    info = Defaults;
    LoadAntivirIni(installed, "CLAMAV", info);
    EXPECT_EQ(info.MemScanParams, "--own");
    EXPECT_EQ(info.FileScanParams, Defaults.FileScanParams) << "the installed file is not merged in";
    EXPECT_EQ(AntivirIniPath(installed), data / "antivir.ini");
}

// A file far beyond any hand-written size is read only as far as the limit, and a FIFO in its
// place is passed over without waiting for a writer: the defaults stay.
TEST(AntivirIniFile, AHugeFileOrAFifoIsReadWithinBounds) {
    test::TempFolder folder;
    TAntivirInfo info = Defaults;
    const std::string block = "[CLAMAV]\r\nCLAMAV_FILE_CMD=\"--a\"\r\n";
    // The limit's worth of newlines pushes the memory line past AntivirIniLimitBytes, while the
    // block before it is still applied.
    std::ofstream(folder / "antivir.ini")
        << block << std::string(AntivirIniLimitBytes, '\n') << "CLAMAV_MEM_CMD=\"--beyond\"\r\n";
    LoadAntivirIni(PortableFolders(folder), "CLAMAV", info);
    EXPECT_EQ(info.FileScanParams, "--a");
    EXPECT_EQ(info.MemScanParams, Defaults.MemScanParams) << "a line beyond the limit is not read";

    std::filesystem::remove(folder / "antivir.ini");
    // Where no FIFO can be made the rest is skipped; opening a FIFO for reading without a writer
    // would block, so the load must not wait on one.
    if (!test::MakeFifo(folder / "antivir.ini")) return;
    info = Defaults;
    LoadAntivirIni(PortableFolders(folder), "CLAMAV", info);
    EXPECT_EQ(info.FileScanParams, Defaults.FileScanParams);
}

}  // namespace
}  // namespace korvane
