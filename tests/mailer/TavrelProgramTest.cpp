#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "common/TextFile.h"
#include "mailer/SmtpTestServer.h"
#include "settings/PasswordFile.h"
#include "settings/SettingsFile.h"
#include "support/TempFolder.h"

extern char** environ;

namespace korvane {
namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

struct ProgramCase {
    const char* name;
    const char* mode;            // the loopback server's
    const char* serverPassword;  // what it takes
    bool useTls;
    const char* storedPassword;  // in settings.dat; nullptr: no settings.dat
    bool sent;
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

// Waits for the child for at most a minute; a program that waits for a click never ends by itself.
std::optional<int> WaitForExit(pid_t pid) {
    for (int i = 0; i < 600; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
}

class TavrelProgram : public ::testing::TestWithParam<ProgramCase> {};

// The Tavrel program, in its test build (the same run, with the loopback server's port and
// authority), copied into a program folder of its own with the files Korvane leaves there, started
// as Korvane starts it (no arguments). It ends by itself, with status 0 only when the report went
// out: the program that started it learns the outcome from that.
TEST_P(TavrelProgram, SendsTheReportQuitsByItselfAndTellsTheOutcomeInItsExitStatus) {
    const ProgramCase& c = GetParam();
    test::TempFolder folder{"tmp", "csv"};
    const fs::path program = folder / "Tavrel";
    fs::copy_file(KORVANE_TAVREL_PROGRAM, program);
    Settings settings;
    settings.ModEditRecipient = "boss@example.com";
    settings.ModEditSender = "monitor@example.com";
    settings.ModEditSMTP = "127.0.0.1";
    settings.MCPortSelect = 2;
    settings.CheckBoxTLS = c.useTls;
    ASSERT_TRUE(WriteSettingsFile(folder / "settings.ini", settings));
    if (c.storedPassword) {
        ASSERT_TRUE(WritePasswordFile(folder / "settings.dat", c.storedPassword));
    }
    ASSERT_TRUE(WriteLinesCrlf(folder / "tmp/email.txt", {"first line", "second line"}));
    test::SmtpTestServer server(c.mode, c.serverPassword);

    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back("TAVREL_TEST_SMTP_PORT=" + std::to_string(server.Port()));
    environment.push_back("TAVREL_TEST_CA_FILE=" + server.CaFile());
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    const std::optional<int> exitStatus = WaitForExit(pid);
    ASSERT_TRUE(exitStatus) << "Tavrel did not end by itself";
    EXPECT_EQ(*exitStatus == 0, c.sent) << "exit status " << *exitStatus;

    const auto log = ReadLines(folder / "tmp/EmailLog.txt");
    ASSERT_TRUE(log);
    EXPECT_THAT(*log, Contains(EndsWith(" Application started")));
    for (const auto& line : *log) EXPECT_THAT(line, ::testing::Not(HasSubstr("s3cret")));
    if (c.sent) {
        EXPECT_THAT(server.Summary(), HasSubstr("subject: Korvane Automatic Warning\n"));
        EXPECT_EQ(server.Body(), "first line\r\nsecond line\r\n");
        EXPECT_THAT(*log, Contains(EndsWith(" Sending finished succesfully!")));
        EXPECT_FALSE(fs::exists(folder / "tmp/email.txt"));
        EXPECT_TRUE(fs::exists(folder / "tmp/email_sav.txt"));
    } else {
        EXPECT_THAT(server.Summary(), ::testing::IsEmpty());
        EXPECT_THAT(*log, Contains(EndsWith(" Email sending failed! Please see the logfile.")));
        EXPECT_TRUE(fs::exists(folder / "tmp/email.txt"));
    }
    if (c.storedPassword && c.sent) {
        EXPECT_EQ(server.Auth(), "LOGIN monitor@example.com s3cret!\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TavrelProgram,
    ::testing::Values(ProgramCase{"Sent", "starttls", "s3cret!", true, "s3cret!", true},
                      ProgramCase{"LoginRefused", "starttls", "other", true, "s3cret!", false},
                      // The password box is shown, and the report to a relay that needs no login goes out
                      // without anyone pressing OK.
                      ProgramCase{"NoPasswordFileLocalRelay", "open", "", false, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
