/*
 * Decides where a run reads the files shipped with it and where it writes, and turns both folders
 * into help lines. OwnProgramFolders passes the system's answers to ChooseProgramFolders, and
 * UserOrProgramFile then prefers a user's copy in the data folder.
 */
#include "common/ProgramFolders.h"

#include <system_error>

#include "common/LineText.h"
#include "common/Utf8Path.h"
#include "platform/OwnProgram.h"

namespace korvane {

ProgramFolders ChooseProgramFolders(const std::filesystem::path& programFolder, bool programFolderWritable,
                                    const std::filesystem::path& dataHome) {
    // A program folder P that cannot be written, with data home H, gives {P, H/korvane}; an empty
    // H keeps {P, P}.
    if (programFolderWritable || dataHome.empty()) return {programFolder, programFolder};
    return {programFolder, dataHome / DataFolderName};
}

ProgramFolders OwnProgramFolders(const std::filesystem::path& programFolder) {
    return ChooseProgramFolders(programFolder, FolderWritable(programFolder), UserDataHome());
}

std::filesystem::path UserOrProgramFile(const ProgramFolders& folders, std::string_view name) {
    const std::filesystem::path own = folders.Data / name;
    std::error_code error;
    // With one folder for both there is no separate copy to find. An error while checking counts
    // as no copy, because this form of exists reports it without throwing.
    if (folders.Data != folders.Program && std::filesystem::exists(own, error)) return own;
    return folders.Program / name;
}

std::string DataFolderLine(const ProgramFolders& folders) {
    // A path comes from outside: a line end in it must not make a line of its own.
    return "Data folder: " + LineText(Utf8FromPath(folders.Data));
}

std::string FoldersHelp(const ProgramFolders& folders) {
    return "Program folder: " + LineText(Utf8FromPath(folders.Program)) + "\n" + DataFolderLine(folders) +
           "\n";
}

bool AsksForHelp(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") return true;
    }
    return false;
}

}  // namespace korvane
