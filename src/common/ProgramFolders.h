#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korvane {

// The two folders of a run. Program holds the executables and the files that come with them
// (pictures, sounds, texts, the antivirus defaults); Data is where the run writes (tmp, csv, log,
// ext and the settings). A program folder its user may write, as in a build or an unpacked copy,
// is both; an installed program, whose folder only an administrator may change, keeps its user's
// data under the user's data home.
struct ProgramFolders {
    std::filesystem::path Program;
    std::filesystem::path Data;

    bool operator==(const ProgramFolders&) const = default;
};

// A program folder that is its own data folder, as in a build or an unpacked copy.
inline ProgramFolders PortableFolders(const std::filesystem::path& folder) { return {folder, folder}; }

// The name of the data folder under the user's data home.
inline constexpr const char* DataFolderName = "korvane";

// The rule on its own: the program folder when it may be written, else dataHome/korvane. With no
// data home known the program folder stays the data folder, and what cannot be written there is
// told where it is written.
ProgramFolders ChooseProgramFolders(const std::filesystem::path& programFolder, bool programFolderWritable,
                                    const std::filesystem::path& dataHome);

// The rule applied to this run, asking the system whether programFolder may be written and where
// the user's data home is.
ProgramFolders OwnProgramFolders(const std::filesystem::path& programFolder);

// A file that comes with the program and that its user may replace by a copy of their own in the
// data folder: that copy when there is one, else the one in the program folder.
std::filesystem::path UserOrProgramFile(const ProgramFolders& folders, std::string_view name);

// "Data folder: " and the folder's path, on one line, for the about window and --help.
std::string DataFolderLine(const ProgramFolders& folders);

// The two folders of this run, one line each, for --help.
std::string FoldersHelp(const ProgramFolders& folders);

// Whether the command line asks for the help text (--help or -h anywhere after the program name).
bool AsksForHelp(int argc, const char* const* argv);

}  // namespace korvane
