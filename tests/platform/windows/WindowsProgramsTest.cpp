#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <winternl.h>
// clang-format on

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "common/Utf8Path.h"
#include "platform/OwnProgram.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsCommandLine.h"
#include "platform/windows/WindowsPlatform.h"
#include "processes/CommandLineText.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path ArgumentEcho() { return OwnExecutablePath().parent_path() / KORVANE_ARGUMENT_ECHO; }

// The echo program copied under a name of the test's choosing.
fs::path EchoCopy(const fs::path& folder, const std::wstring& name) {
    fs::create_directories(folder);
    const fs::path copy = folder / name;
    fs::copy_file(ArgumentEcho(), copy);
    return copy;
}

// Runs the program to its end and gives what it wrote.
std::string RunAndRead(WindowsPlatform& platform, const std::vector<std::string>& arguments,
                       const fs::path& outputFile) {
    auto started = platform.StartProgram(arguments, outputFile);
    EXPECT_TRUE(started) << started.Error();
    if (!started) return {};
    EXPECT_TRUE(test::WaitUntil([&] { return started.Value()->HasEnded(); }, 60s));
    EXPECT_EQ(started.Value()->ExitStatus(), 0);
    return test::ReadBytes(outputFile);
}

// A program in a folder and under a name holding blanks and an ampersand gets arguments holding
// quotes, ampersands and redirections each as one argument, and no command interpreter runs any
// of it: the file a shell would have made is never made.
TEST(WindowsPrograms, ArgumentsReachTheChildWholeAndNothingElseRuns) {
    WindowsPlatform platform;
    const test::TempFolder folder;
    const fs::path program = EchoCopy(folder / L"a folder & more", L"echo me & you.exe");
    const fs::path pwned = folder / "pwned.txt";
    const std::vector<std::string> arguments = {
        program.string(), "two words", "say \"hi\" & exit",      "\" & echo x > " + pwned.string() + " & \"",
        "C:\\trailing\\", "",          "p\xC3\xA4ssw\xC3\xB6rd",
    };
    const std::string output = RunAndRead(platform, arguments, folder / "out.txt");
    std::string expected;
    for (std::size_t i = 1; i < arguments.size(); ++i) expected += arguments[i] + "\n";
    EXPECT_EQ(output, expected);
    EXPECT_FALSE(fs::exists(pwned));
}

// A program that is not there cannot start: the reason goes into the output file, and the program
// counts as ended without an exit status.
TEST(WindowsPrograms, AMissingProgramWritesWhyAndHasEnded) {
    WindowsPlatform platform;
    const test::TempFolder folder;
    auto started = platform.StartProgram({(folder / "missing.exe").string(), "x"}, folder / "out.txt");
    ASSERT_TRUE(started) << started.Error();
    EXPECT_TRUE(started.Value()->HasEnded());
    EXPECT_EQ(started.Value()->ExitStatus(), std::nullopt);
    EXPECT_NE(test::ReadBytes(folder / "out.txt").find("missing.exe"), std::string::npos);
}

TEST(WindowsPrograms, AnOutputFileThatCannotBeMadeIsAFailure) {
    WindowsPlatform platform;
    const test::TempFolder folder;
    EXPECT_FALSE(platform.StartProgram({ArgumentEcho().string()}, folder / "no folder" / "out.txt"));
}

// A child is ended by its identity, but not by an identity whose start time is another's: that
// is a process that ended, whose PID may have passed on.
TEST(WindowsPrograms, AChildIsTerminatedByItsIdentityAndAStaleOneIsRefused) {
    WindowsPlatform platform;
    const test::TempFolder folder;
    const fs::path program = EchoCopy(folder, L"waiting child.exe");
    auto started = platform.StartProgram({program.string(), "--wait"}, folder / "out.txt");
    ASSERT_TRUE(started) << started.Error();

    std::optional<ProcessId> pid;
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            for (const ProcessSample& process : platform.EnumerateProcesses())
                if (process.Path.Kind == ImagePathKind::Found &&
                    fs::path(StringOf(process.Path.Text)).filename() == program.filename())
                    pid = process.PID;
            return pid.has_value();
        },
        30s));
    const Result<ProcessIdentity> identity = platform.IdentifyProcess(*pid);
    ASSERT_TRUE(identity) << identity.Error();

    const Status stale = platform.TerminateProcess({*pid, identity->StartTime + 1});
    EXPECT_EQ(stale.Error, ProcessNoLongerRunningText);
    EXPECT_FALSE(started.Value()->HasEnded());

    const Status ended = platform.TerminateProcess(identity.Value());
    EXPECT_TRUE(ended) << ended.Error;
    EXPECT_TRUE(test::WaitUntil([&] { return started.Value()->HasEnded(); }, 30s));
    EXPECT_EQ(started.Value()->ExitStatus(), 1);
    EXPECT_EQ(platform.TerminateProcess(identity.Value()).Error, ProcessNoLongerRunningText);
}

// Another process's command line is read as it was started: the running child's, with quoted blanks
// and letters outside ASCII, and the test's own.
TEST(WindowsPrograms, TheCommandLineOfARunningChildIsRead) {
    // Wine before 9 does not know the class the command line is asked under (STATUS_INVALID_INFO_CLASS).
    constexpr auto InvalidInfoClass = static_cast<NTSTATUS>(0xC0000003);
    std::vector<unsigned char> answer(65536);
    ULONG needed = 0;
    if (::NtQueryInformationProcess(::GetCurrentProcess(), static_cast<PROCESSINFOCLASS>(60), answer.data(),
                                    static_cast<ULONG>(answer.size()), &needed) == InvalidInfoClass)
        GTEST_SKIP() << "this system does not answer ProcessCommandLineInformation (as Wine 8)";
    WindowsPlatform platform;
    const test::TempFolder folder;
    const fs::path program = EchoCopy(folder / L"\u00e4rger & co", L"waiting child.exe");
    const std::vector<std::string> arguments = {Utf8FromPath(program), "--wait", "two words", "say \"hi\"",
                                                "p\xC3\xA4ssw\xC3\xB6rd"};
    auto started = platform.StartProgram(arguments, folder / "out.txt");
    ASSERT_TRUE(started) << started.Error();

    std::optional<ProcessId> childPid;
    std::optional<ProcessDetails> child, own;
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            const DetailedProcesses processes = platform.EnumerateProcessesWithDetails();
            for (std::size_t i = 0; i < processes.Processes.size(); ++i) {
                const ProcessSample& process = processes.Processes[i];
                if (process.PID == platform.CurrentProcessId()) own = processes.Details[i];
                if (process.Path.Kind == ImagePathKind::Found &&
                    PathFromUtf8(StringOf(process.Path.Text)) == program) {
                    childPid = process.PID;
                    child = processes.Details[i];
                }
            }
            return childPid.has_value();
        },
        30s));
    const std::string expected = windows::Utf8(windows::CommandLineOf(arguments));
    EXPECT_NE(expected.find("\"two words\""), std::string::npos) << expected;
    EXPECT_EQ(child->CommandLine, expected + '\0');
    EXPECT_EQ(CommandLineText(child->CommandLine), expected);
    ASSERT_TRUE(own.has_value());
    EXPECT_NE(own->CommandLine.find(Utf8FromPath(OwnExecutablePath().filename())), std::string::npos)
        << own->CommandLine;

    const Result<ProcessIdentity> identity = platform.IdentifyProcess(*childPid);
    ASSERT_TRUE(identity) << identity.Error();
    EXPECT_TRUE(platform.TerminateProcess(identity.Value()));
    EXPECT_TRUE(test::WaitUntil([&] { return started.Value()->HasEnded(); }, 30s));
}

}  // namespace
}  // namespace korvane
