/*
 * Tests starting outside programs through the Linux platform. Arguments reach the program without
 * a shell reading them, and its standard output and error go to one file. A start that fails
 * writes its reason there and counts as ended. Exit statuses come back as the program ended, and a
 * program is left running when its handle is dropped. Tests poll HasEnded through EndsSoon instead
 * of waiting on the process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/linux/LinuxPlatform.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Polls up to 1200 times, 25 ms apart, so a program gets about 30 seconds to end. It returns
// whether the program ended, so a hung program fails the test instead of blocking it.
bool EndsSoon(StartedProgram& program) {
    for (int i = 0; i < 1200 && !program.HasEnded(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return program.HasEnded();
}

TEST(LinuxPrograms, ArgumentsReachTheProgramAsTheyAreAndItsOutputTheFile) {
    test::TempFolder folder;
    LinuxPlatform platform;
    const fs::path output = folder / "out.txt";
    // sh -c takes the script, "sh" becomes $0 and the rest become $1 onward, which printf wraps in
    // brackets one by one. The arguments carry shell syntax, a newline, a leading dash and an
    // empty string, and each must arrive unchanged.
    auto started =
        platform.StartProgram({"/bin/sh", "-c", "printf '[%s]' \"$@\"; echo oops >&2", "sh",
                               "a;touch PWNED;b", "$(touch PWNED)", "`touch PWNED`", "line\nbreak", "-x", ""},
                              output);
    ASSERT_TRUE(started) << started.Error();
    ASSERT_TRUE(EndsSoon(*started.Value()));
    // The error line comes after the bracketed output in the same file, so both streams go to the
    // output file.
    EXPECT_EQ(test::ReadBytes(output),
              "[a;touch PWNED;b][$(touch PWNED)][`touch PWNED`][line\nbreak][-x][]oops\n");
    // No PWNED file in the temporary folder or the working directory shows that no argument was
    // run as a command.
    EXPECT_FALSE(fs::exists(folder / "PWNED"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "PWNED"));
}

TEST(LinuxPrograms, AProgramThatCannotStartLeavesItsReasonAndHasEnded) {
    test::TempFolder folder;
    LinuxPlatform platform;
    const fs::path output = folder / "out.txt";
    // The older text shows that the output file is replaced, not appended to: afterwards it holds
    // only the reason line.
    std::ofstream(output) << "an older log";
    auto started = platform.StartProgram({(folder / "no-such-scanner").string(), "x"}, output);
    ASSERT_TRUE(started);
    // A program that could not start still comes back as a started program, already ended.
    EXPECT_TRUE(started.Value()->HasEnded());
    EXPECT_EQ(test::ReadBytes(output),
              "Could not start " + (folder / "no-such-scanner").string() + ": No such file or directory\n");

    // When the output file cannot be created because its folder is missing, StartProgram itself
    // fails.
    EXPECT_FALSE(platform.StartProgram({"/bin/true"}, folder / "missing" / "out.txt"));
}

struct ExitCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<int> status;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class LinuxProgramExits : public ::testing::TestWithParam<ExitCase> {};

// The status is what the program exited with; a program that never ran or was killed has none.
TEST_P(LinuxProgramExits, GiveTheStatusTheProgramEndedWith) {
    test::TempFolder folder;
    LinuxPlatform platform;
    std::vector<std::string> arguments = GetParam().arguments;
    // "MISSING" becomes a path inside the fresh temporary folder, which does not exist.
    for (auto& argument : arguments)
        if (argument == "MISSING") argument = (folder / "no-such-program").string();
    auto started = platform.StartProgram(arguments, folder / "out.txt");
    ASSERT_TRUE(started);
    ASSERT_TRUE(EndsSoon(*started.Value()));
    EXPECT_EQ(started.Value()->ExitStatus(), GetParam().status);
    EXPECT_EQ(started.Value()->ExitStatus(), GetParam().status);  // asked again, the same
}

INSTANTIATE_TEST_SUITE_P(Cases, LinuxProgramExits,
                         ::testing::Values(ExitCase{"Success", {"/bin/sh", "-c", "exit 0"}, 0},
                                           ExitCase{"Failure", {"/bin/sh", "-c", "exit 1"}, 1},
                                           ExitCase{"OtherStatus", {"/bin/sh", "-c", "exit 42"}, 42},
                                           ExitCase{"Killed", {"/bin/sh", "-c", "kill -9 $$"}, std::nullopt},
                                           ExitCase{"NeverStarted", {"MISSING"}, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinuxPrograms, AProgramStillRunningWhenItsHandleGoesIsLeftRunning) {
    test::TempFolder folder;
    LinuxPlatform platform;
    const fs::path flag = folder / "flag";
    {
        // The program sleeps 0.3 s and then touches the flag passed as $0. The block ends while it
        // still sleeps, so its handle goes first.
        auto started =
            platform.StartProgram({"/bin/sh", "-c", "sleep 0.3; touch \"$0\"", flag.string()}, folder / "o");
        ASSERT_TRUE(started);
        EXPECT_FALSE(started.Value()->HasEnded());
    }
    // This one ends only once the flag exists, so it ends only if the first program was not
    // stopped with its handle.
    auto waiter = platform.StartProgram(
        {"/bin/sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.05; done", flag.string()}, folder / "o2");
    ASSERT_TRUE(waiter);
    EXPECT_TRUE(EndsSoon(*waiter.Value()));
    EXPECT_TRUE(fs::exists(flag));
}

}  // namespace
}  // namespace korvane
