#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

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

// The Tavrel program itself, copied into a program folder of its own with the files Korvane leaves
// there, started as Korvane starts it (no arguments) against a loopback server.
TEST(TavrelProgram, SendsTheReportReadFromTheSettingsFilesAndQuitsByItself) {
    test::TempFolder folder{"tmp", "csv"};
    const fs::path program = folder / "Tavrel";
    fs::copy_file(KORVANE_TAVREL_PROGRAM, program);
    Settings settings;
    settings.ModEditRecipient = "boss@example.com";
    settings.ModEditSender = "monitor@example.com";
    settings.ModEditSMTP = "127.0.0.1";
    settings.MCPortSelect = 2;
    settings.CheckBoxTLS = true;
    ASSERT_TRUE(WriteSettingsFile(folder / "settings.ini", settings));
    ASSERT_TRUE(WritePasswordFile(folder / "settings.dat", "s3cret!"));
    ASSERT_TRUE(WriteLinesCrlf(folder / "tmp/email.txt", {"first line", "second line"}));
    test::SmtpTestServer server("starttls", "s3cret!");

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
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_THAT(server.Summary(), HasSubstr("subject: Korvane Automatic Warning\n"));
    EXPECT_EQ(server.Body(), "first line\r\nsecond line\r\n");
    EXPECT_EQ(server.Auth(), "LOGIN monitor@example.com s3cret!\n");
    const auto log = ReadLines(folder / "tmp/EmailLog.txt");
    ASSERT_TRUE(log);
    EXPECT_THAT(*log, Contains(EndsWith(" Application started")));
    EXPECT_THAT(*log, Contains(EndsWith(" Sending finished succesfully!")));
    EXPECT_FALSE(fs::exists(folder / "tmp/email.txt"));
    EXPECT_TRUE(fs::exists(folder / "tmp/email_sav.txt"));
    for (const auto& line : *log) EXPECT_THAT(line, ::testing::Not(HasSubstr("s3cret")));
}

}  // namespace
}  // namespace korvane
