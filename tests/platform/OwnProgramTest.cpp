/*
 * Tests for finding the user's data folder from HOME and XDG_DATA_HOME, for telling whether a
 * folder may be written, and for where data goes when the program folder is read-only.
 * EnvironmentValue changes one environment variable for a scope and restores it when destroyed, so
 * nested scopes undo their changes in reverse order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "common/ProgramFolders.h"
#include "platform/OwnProgram.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Sets (or with none, removes) one variable of this process's environment and puts it back.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv or unsetenv runs, since the string getenv returns
        // may be overwritten by a later change to the environment.
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvironmentValue() {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    // The pointer is kept as given, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    // Empty means the variable was unset, and the destructor unsets it again.
    std::optional<std::string> saved_;
};

// An absolute XDG_DATA_HOME is used as it is. A relative, empty or unset value falls back to
// HOME/.local/share, and with no HOME the result is an empty path.
TEST(UserDataHome, FollowsTheXdgRules) {
    const EnvironmentValue home("HOME", "/home/someone");
    {
        const EnvironmentValue data("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(UserDataHome(), fs::path("/srv/data"));
    }
    {
        const EnvironmentValue data("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(UserDataHome(), fs::path("/home/someone/.local/share")) << "a relative value is ignored";
    }
    {
        const EnvironmentValue data("XDG_DATA_HOME", "");
        EXPECT_EQ(UserDataHome(), fs::path("/home/someone/.local/share"));
    }
    // These two are not in blocks, so they last to the end of the test, and the last check runs
    // with both variables removed.
    const EnvironmentValue data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(UserDataHome(), fs::path("/home/someone/.local/share"));
    const EnvironmentValue noHome("HOME", nullptr);
    EXPECT_EQ(UserDataHome(), fs::path());
}

TEST(FolderWritable, AWritableFolderYesAMissingFolderOrAFileNo) {
    test::TempFolder folder;
    EXPECT_TRUE(FolderWritable(folder));
    EXPECT_FALSE(FolderWritable(folder / "missing"));
    std::ofstream(folder / "file") << "x";
    EXPECT_FALSE(FolderWritable(folder / "file"));
}

// An installed program's folder, which its user may read but not change: the run's data goes to
// the user's data home. The administrator may write anywhere, so the case needs a normal user.
TEST(FolderWritable, AFolderTheUserMayNotChangeSendsTheDataToTheDataHome) {
    if (::geteuid() == 0) GTEST_SKIP() << "run as root, who may write into every folder";
    test::TempFolder program;
    test::TempFolder dataHome;
    // With owner read and execute only, the folder can be listed and entered but not written. Full
    // rights come back right after each call, before any check.
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
    const bool writable = FolderWritable(program);
    fs::permissions(program, fs::perms::owner_all);
    EXPECT_FALSE(writable);

    const EnvironmentValue data("XDG_DATA_HOME", dataHome.string().c_str());
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
    const ProgramFolders folders = OwnProgramFolders(program);
    fs::permissions(program, fs::perms::owner_all);
    // The program folder is reported as given, while the data goes to "korvane" under the data
    // home taken from XDG_DATA_HOME.
    EXPECT_EQ(folders.Program, program.Path());
    EXPECT_EQ(folders.Data, dataHome / "korvane");
}

}  // namespace
}  // namespace korvane
