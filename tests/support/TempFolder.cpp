#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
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
    // A new folder under a random suffix: creating it fails when another test holds the name.
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937_64 random(seed());
    const fs::path base = fs::temp_directory_path() / TestStem();
    for (int attempt = 0; path_.empty(); ++attempt) {
        std::string name = Utf8FromPath(base.filename()) + '-';
        for (int i = 0; i < 8; ++i) name += Alphabet[random() % (sizeof Alphabet - 1)];
        const fs::path candidate = base.parent_path() / PathFromUtf8(name);
        std::error_code error;
        if (fs::create_directory(candidate, error))
            path_ = candidate;
        else if (error || attempt == 100)
            throw std::system_error(error, "cannot create a folder as " + Utf8FromPath(candidate));
    }
    for (const char* name : subfolders) fs::create_directories(path_ / name);
}

TempFolder::~TempFolder() {
    RestoreRights(path_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace korvane::test
