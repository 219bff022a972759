#include "monitor/WorkingFolders.h"

#include <system_error>

#include "common/TextFile.h"

namespace korvane {

void CreateWorkingFolders(const std::filesystem::path& dataFolder) {
    // A data folder under the user's data home may not exist yet, nor the data home itself.
    std::error_code missing;
    std::filesystem::create_directories(dataFolder, missing);
    for (const char* folder : CreatedFolders) {
        std::error_code error;
        std::filesystem::create_directory(dataFolder / folder, error);
    }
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
