#include "monitor/WorkingFolders.h"

#include <system_error>

#include "common/TextFile.h"
#include "common/Utf8Path.h"

namespace korvane {

namespace {

// Creates folder unless it is there; why not, when it is not a folder afterwards.
std::optional<std::string> FolderMissing(const std::filesystem::path& folder, bool withParents) {
    std::error_code error;
    if (withParents)
        std::filesystem::create_directories(folder, error);
    else
        std::filesystem::create_directory(folder, error);
    std::error_code unreadable;
    if (!error && std::filesystem::is_directory(folder, unreadable)) return std::nullopt;
    return "Could not create the folder " + Utf8FromPath(folder) + ": " +
           (error ? error.message() : std::string("something else is in its place"));
}

}  // namespace

std::optional<std::string> CreateWorkingFolders(const std::filesystem::path& dataFolder) {
    // A data folder under the user's data home may not exist yet, nor the data home itself.
    if (auto missing = FolderMissing(dataFolder, true)) return missing;
    std::optional<std::string> told;
    for (const char* folder : CreatedFolders) {
        if (auto missing = FolderMissing(dataFolder / folder, false))
            told = told ? *told + "\n" + *missing : *missing;
    }
    return told;
}

void RemoveStaleTemporaryFiles(const std::filesystem::path& dataFolder) {
    constexpr long long StaleAfterSeconds = 10 * 60;
    RemoveStaleTemporaries(dataFolder, StaleAfterSeconds);
    for (const char* folder : CreatedFolders) RemoveStaleTemporaries(dataFolder / folder, StaleAfterSeconds);
}

bool DeleteOversizedAVCheck(const std::filesystem::path& dataFolder) {
    const auto file = dataFolder / "tmp" / "AVCheck.dat";
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size < AVCheckFileLimitBytes) return false;
    return std::filesystem::remove(file, error);
}

}  // namespace korvane
