#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "common/Utf8Path.h"

namespace korvane::test {

// A fresh folder of its own under the temporary folder, named after the running test with a
// unique suffix, and removed with everything in it when it goes out of scope. Tests running
// side by side or repeatedly never share one.
class TempFolder {
public:
    // The named subfolders (for a program folder: "tmp", "csv", ...) are created inside it.
    explicit TempFolder(std::initializer_list<const char*> subfolders = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }
    std::string string() const { return Utf8FromPath(path_); }

private:
    std::filesystem::path path_;
};

}  // namespace korvane::test
