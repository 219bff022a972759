/*
 * Checks where the program reads and writes its files. ChooseProgramFolders picks the data folder
 * from whether the program folder is writable and from a data home, and UserOrProgramFile prefers
 * a copy in the data folder. The help text names both folders with line ends flattened, and
 * AsksForHelp looks for a help option among the arguments.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "common/ProgramFolders.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

struct FolderCase {
    const char* Name;
    bool ProgramWritable;
    fs::path DataHome;
    fs::path Data;
};
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.Name; }

struct ChooseFolders : ::testing::TestWithParam<FolderCase> {};

TEST_P(ChooseFolders, TheProgramFolderIsReadFromAndTheDataFolderWrittenTo) {
    const FolderCase& c = GetParam();
    // A writable program folder also serves as the data folder. Otherwise data goes to a subfolder
    // under the data home, and an empty data home falls back to the program folder.
    const ProgramFolders folders = ChooseProgramFolders("/usr/lib/korvane", c.ProgramWritable, c.DataHome);
    EXPECT_EQ(folders.Program, fs::path("/usr/lib/korvane"));
    EXPECT_EQ(folders.Data, c.Data);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, ChooseFolders,
    ::testing::Values(FolderCase{"a writable program folder is its own data folder", true,
                                 "/home/u/.local/share", "/usr/lib/korvane"},
                      FolderCase{"an installed program keeps its data under the data home", false,
                                 "/home/u/.local/share", "/home/u/.local/share/korvane"},
                      FolderCase{"with no data home the program folder stays the data folder", false, "",
                                 "/usr/lib/korvane"}));

// The user's own copy of a file that comes with the program wins; without one, or when the two
// folders are one, the program's is read.
TEST(UserOrProgramFile, TheUsersOwnCopyInTheDataFolderWins) {
    test::TempFolder program;
    test::TempFolder data;
    // Program folder first, data folder second, in the order of the aggregate's members.
    const ProgramFolders installed{program, data};
    std::ofstream(program / "antivir.ini") << "installed";
    EXPECT_EQ(UserOrProgramFile(installed, "antivir.ini"), program / "antivir.ini");
    // Once the data folder holds its own copy, that copy is chosen over the program's.
    std::ofstream(data / "antivir.ini") << "own";
    EXPECT_EQ(UserOrProgramFile(installed, "antivir.ini"), data / "antivir.ini");
    // PortableFolders uses one folder for both, so the program's file is the one found.
    EXPECT_EQ(UserOrProgramFile(PortableFolders(program), "antivir.ini"), program / "antivir.ini");
}

TEST(CommandLineHelp, NamesBothFoldersEachOnOneLine) {
    // The data path holds a line end, which the help text must turn into a space so each folder
    // stays on one line.
    const ProgramFolders folders{"/opt/korvane", "/home/u/odd\nname/korvane"};
    EXPECT_EQ(FoldersHelp(folders), "Program folder: /opt/korvane\nData folder: /home/u/odd name/korvane\n")
        << "a line end in a path is a space";
    EXPECT_EQ(DataFolderLine(folders), "Data folder: /home/u/odd name/korvane");
}

TEST(CommandLineHelp, AskedForByEitherOptionAnywhere) {
    const char* none[] = {"KorvaneFree"};
    const char* other[] = {"KorvaneFree", "--helpful", "help"};
    const char* longForm[] = {"KorvaneFree", "x", "--help"};
    const char* shortForm[] = {"Tavrel", "-h"};
    // Only an exact --help or -h counts, at any position; a longer option or a bare word does not.
    EXPECT_FALSE(AsksForHelp(1, none));
    EXPECT_FALSE(AsksForHelp(3, other));
    EXPECT_TRUE(AsksForHelp(3, longForm));
    EXPECT_TRUE(AsksForHelp(2, shortForm));
}

}  // namespace
}  // namespace korvane
