#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// The running test's full name as a folder name: "Suite.Name/3" becomes "Suite.Name-3".
std::string TestStem() {
    std::string stem = "korvane";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        stem += '-';
        stem += info->test_suite_name();
        stem += '.';
        stem += info->name();
    }
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') c = '-';
    return stem.substr(0, 120);
}

// A test may take rights away inside its folder; they come back so that everything can go.
void RestoreRights(const fs::path& folder) {
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored)) {
        if (fs::is_directory(it->symlink_status(ignored))) RestoreRights(it->path());
    }
}

}  // namespace

TempFolder::TempFolder(std::initializer_list<const char*> subfolders) {
    std::string pattern = (fs::temp_directory_path() / (TestStem() + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = pattern;
    for (const char* name : subfolders) fs::create_directories(path_ / name);
}

TempFolder::~TempFolder() {
    RestoreRights(path_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace korvane::test
