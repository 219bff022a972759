#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvane::test {

// Fills folder as the build lays out the program folder (and as an install does): both programs,
// the sound module, the pic, wav and test folders and the three text files. Files are linked where
// the file system allows it, else copied. Tavrel is the build the tests are given.
void LayOutProgramFolder(const std::filesystem::path& folder);

// How many processes now run this executable file.
int RunningCopies(const std::filesystem::path& executable);

}  // namespace korvane::test
