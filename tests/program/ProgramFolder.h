#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvane::test {

// Fills folder as the build lays out the program folder (and as an install does): both programs,
// the sound module, the pic, wav and test folders and the three text files. Files are linked where
// the file system allows it, else copied. Tavrel is the build the tests are given.
void LayOutProgramFolder(const std::filesystem::path& folder);

// The environment of a user session of its own under home and without a display: home and the XDG
// folders inside it, a runtime folder only its user may enter, and Qt drawing offscreen.
std::vector<std::string> OffscreenSession(const std::filesystem::path& home);

// How many processes now run this executable file.
int RunningCopies(const std::filesystem::path& executable);

}  // namespace korvane::test
