/*
 * Lays out a program folder for the tests and counts the processes that run a given executable.
 * LinkOrCopy walks a directory tree and hands each file to LinkOrCopyFile, which hard-links the
 * file and falls back to copying it. RunningCopies resolves the executable once, then compares it
 * with the exe link of each numbered entry under /proc.
 */
#include "ProgramFolder.h"

#include <cctype>
#include <system_error>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

void LinkOrCopyFile(const fs::path& from, const fs::path& to) {
    std::error_code linkError;
    // The error-code overload reports a refused link without throwing, for example across file
    // systems, so the copy can run. copy_file has no error code, so a failed copy throws.
    fs::create_hard_link(from, to, linkError);
    if (linkError) fs::copy_file(from, to);
}

void LinkOrCopy(const fs::path& from, const fs::path& to) {
    // A plain file is linked at once. A directory is created at the target and then filled entry
    // by entry, recursing to any depth.
    if (!fs::is_directory(from)) return LinkOrCopyFile(from, to);
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from))
        LinkOrCopy(entry.path(), to / entry.path().filename());
}

}  // namespace

void LayOutProgramFolder(const fs::path& folder) {
    // A macro that expands to an empty path is skipped rather than linked.
    for (const fs::path file : {KORVANE_PROGRAM, KORVANE_SOUND_MODULE})
        if (!file.empty()) LinkOrCopy(file, folder / file.filename());
    // Tavrel always lands under the fixed name "Tavrel", whatever its own file name is.
    LinkOrCopy(KORVANE_TAVREL_PROGRAM, folder / "Tavrel");
    const fs::path built = KORVANE_PROGRAM_FOLDER;
    for (const char* part : {"pic", "wav", "test", "Readme.txt", "Licence.txt", "fonts.conf"})
        LinkOrCopy(built / part, folder / part);
}

int RunningCopies(const fs::path& executable) {
    std::error_code error;
    // The path is resolved through symlinks so that it can equal the resolved path that
    // /proc/<pid>/exe points to.
    const fs::path wanted = fs::weakly_canonical(executable, error);
    int copies = 0;
    // If /proc cannot be opened, the error is set, the loop runs zero times and the result is 0.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename();
        // Only names that start with a digit are processes, so entries such as "self" or "sys" are
        // passed over.
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid.front()))) continue;
        std::error_code unreadable;  // a process that ended, or one of another user
        if (fs::read_symlink(entry.path() / "exe", unreadable) == wanted) ++copies;
    }
    return copies;
}

}  // namespace korvane::test
