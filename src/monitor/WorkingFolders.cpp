#include "monitor/WorkingFolders.h"

#include <system_error>

#include "common/TextFile.h"

namespace korvane {

void CreateWorkingFolders(const std::filesystem::path& programFolder) {
    for (const char* folder : CreatedFolders) {
        std::error_code error;
        std::filesystem::create_directory(programFolder / folder, error);
    }
}

void RemoveStaleTemporaryFiles(const std::filesystem::path& programFolder) {
    constexpr long long StaleAfterSeconds = 10 * 60;
    RemoveStaleTemporaries(programFolder, StaleAfterSeconds);
    for (const char* folder : CreatedFolders)
        RemoveStaleTemporaries(programFolder / folder, StaleAfterSeconds);
}

bool DeleteOversizedAVCheck(const std::filesystem::path& programFolder) {
    const auto file = programFolder / "tmp" / "AVCheck.dat";
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size < AVCheckFileLimitBytes) return false;
    return std::filesystem::remove(file, error);
}

}  // namespace korvane
