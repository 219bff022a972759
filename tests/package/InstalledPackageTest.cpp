#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "common/TextFile.h"
#include "detection/DetectedCache.h"
#include "mailer/SmtpTestServer.h"
#include "settings/SettingsFile.h"
#include "support/ChildProgram.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Limits for a loaded machine; a healthy run takes a fraction of each.
constexpr auto StartBound = 60s;
constexpr auto EndBound = 30s;
constexpr auto ToolBound = 120s;

// The user the programs run as when the test runs as root, who may write into every folder.
constexpr uid_t NormalUser = 65534;
constexpr const char* SetPriv = "/usr/bin/setpriv";

// Everything in a folder, with the folders inside it, as relative names.
std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// A program run to its end with arguments; its exit status (-1 when it did not end in time or by
// a signal) and what it printed.
struct ToolRun {
    int Status = -1;
    std::string Output;
};
ToolRun RunTool(const fs::path& folder, const std::string& program,
                const std::vector<std::string>& arguments) {
    const fs::path output = folder / "tool-output.txt";
    test::ChildProgram tool(program, {}, output, arguments);
    const std::optional<int> status = tool.WaitForEnd(ToolBound);
    ToolRun run;
    if (status && WIFEXITED(*status)) run.Status = WEXITSTATUS(*status);
    run.Output = test::ReadBytes(output);
    return run;
}

bool ToolPresent(const char* path) { return ::access(path, X_OK) == 0; }

// The package unpacked as dpkg installs it, and a home folder of a user of its own. Run as root, the
// programs are started as an unprivileged user who owns that home; run as a normal user, the
// program folder is made read-only, as an installed one is for its user.
struct InstalledPackage : ::testing::Test {
    void SetUp() override {
        if (!fs::exists(KORVANE_DEB_FILE))
            GTEST_SKIP() << KORVANE_DEB_FILE << " is missing: make deb (or make test) builds it";
        const ToolRun unpacked = RunTool(scratch, "/usr/bin/dpkg", {"-x", KORVANE_DEB_FILE, root.string()});
        ASSERT_EQ(unpacked.Status, 0) << unpacked.Output;
        programFolder = root / "usr/lib/korvane";
        ASSERT_TRUE(fs::is_regular_file(programFolder / "KorvaneFree"));
        asRoot = ::geteuid() == 0;
        if (asRoot && !ToolPresent(SetPriv))
            GTEST_SKIP() << "run as root without setpriv to start a normal user's run";
        // The unpacked tree is reached by the normal user, as /usr is; the temporary folder is the
        // test's own.
        if (asRoot)
            fs::permissions(root,
                            fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec,
                            fs::perm_options::add);
        if (!asRoot) fs::permissions(programFolder, fs::perms::owner_write, fs::perm_options::remove);
        shipped = Entries(programFolder);
        dataFolder = home / ".local/share/korvane";
    }

    // The home, with what the test put there, handed to the user the programs run as.
    void HandHomeOver() {
        if (!asRoot) return;
        ASSERT_EQ(::chown(home.Path().c_str(), NormalUser, NormalUser), 0);
        for (const auto& entry : fs::recursive_directory_iterator(home))
            ASSERT_EQ(::lchown(entry.path().c_str(), NormalUser, NormalUser), 0) << entry.path();
    }

    // An installed command started as its user starts it, in the session under home.
    std::unique_ptr<test::ChildProgram> Start(const char* command, const fs::path& output,
                                              const std::vector<std::string>& arguments = {}) {
        const auto environment = test::OffscreenSession(home);
        HandHomeOver();
        const fs::path program = root / "usr/bin" / command;
        if (!asRoot) return std::make_unique<test::ChildProgram>(program, environment, output, arguments);
        const std::string user = std::to_string(NormalUser);
        std::vector<std::string> asUser{"--reuid=" + user, "--regid=" + user, "--clear-groups", "--",
                                        program.string()};
        asUser.insert(asUser.end(), arguments.begin(), arguments.end());
        return std::make_unique<test::ChildProgram>(SetPriv, environment, output, asUser);
    }

    test::TempFolder scratch;
    test::TempFolder root;
    test::TempFolder home;
    fs::path programFolder;
    fs::path dataFolder;
    std::set<std::string> shipped;
    bool asRoot = false;
};

TEST_F(InstalledPackage, LaysOutTheCommandsMenuEntryIconsAndManualPages) {
    EXPECT_EQ(fs::canonical(root / "usr/bin/KorvaneFree"), fs::canonical(programFolder / "KorvaneFree"));
    EXPECT_EQ(fs::canonical(root / "usr/bin/Tavrel"), fs::canonical(programFolder / "Tavrel"));
    for (const char* part : {"libkorvane_sound.so", "pic/gauge.bmp", "wav", "test/test.bmp", "Licence.txt",
                             "Readme.txt", "fonts.conf"})
        EXPECT_TRUE(fs::exists(programFolder / part)) << part;
    const fs::path share = root / "usr/share";
    const std::string id = KORVANE_APP_ID;
    for (const std::string& part : std::vector<std::string>{
             "icons/hicolor/48x48/apps/" + id + ".png", "icons/hicolor/256x256/apps/" + id + ".png",
             "icons/hicolor/scalable/apps/" + id + ".svg", "doc/korvane/copyright",
             "doc/korvane/changelog.gz"})
        EXPECT_TRUE(fs::exists(share / part)) << part;
    EXPECT_THAT(test::ReadBytes(share / "applications" / (id + ".desktop")),
                HasSubstr("\nCategories=System;Monitor;\n"));

    if (ToolPresent("/usr/bin/desktop-file-validate")) {
        const ToolRun run = RunTool(scratch, "/usr/bin/desktop-file-validate",
                                    {(share / "applications" / (id + ".desktop")).string()});
        EXPECT_EQ(run.Status, 0) << run.Output;
    }
    if (ToolPresent("/usr/bin/appstreamcli")) {
        const ToolRun run =
            RunTool(scratch, "/usr/bin/appstreamcli",
                    {"validate", "--no-net", (share / "metainfo" / (id + ".metainfo.xml")).string()});
        EXPECT_EQ(run.Status, 0) << run.Output;
    }
    if (ToolPresent("/usr/bin/man")) {
        for (const char* page : {"KorvaneFree", "Tavrel"}) {
            const ToolRun run =
                RunTool(scratch, "/usr/bin/man",
                        {"-l", (share / "man/man1" / (std::string(page) + ".1.gz")).string()});
            EXPECT_EQ(run.Status, 0) << run.Output;
            EXPECT_THAT(run.Output, HasSubstr(page)) << "the page names its command";
        }
    }
}

// The installed Korvane, whose folder its user may not write, keeps everything it writes under the
// user's data home, tells that folder in its help, and ends cleanly on a termination signal.
TEST_F(InstalledPackage, KorvaneKeepsItsDataUnderTheUsersDataHome) {
    const fs::path helpOutput = scratch / "help.txt";
    const std::optional<int> helped = Start("KorvaneFree", helpOutput, {"--help"})->WaitForEnd(EndBound);
    EXPECT_TRUE(helped && WIFEXITED(*helped) && WEXITSTATUS(*helped) == 0);
    EXPECT_THAT(test::ReadBytes(helpOutput), HasSubstr("\nData folder: " + dataFolder.string() + "\n"));

    Settings settings;
    settings.TermsAccepted = true;
    settings.CheckBoxShowQuestions = false;
    settings.TrackBarVal = 1;
    fs::create_directories(dataFolder);
    ASSERT_TRUE(WriteSettingsFile(dataFolder / SettingsFileName, settings));

    const fs::path output = scratch / "korvane.txt";
    auto korvane = Start("KorvaneFree", output);
    const auto started = [&] {
        std::error_code none;
        return fs::exists(DetectedCache::FilePath(dataFolder)) && fs::exists(dataFolder / "csv") &&
               !fs::is_empty(dataFolder / "csv", none);
    };
    ASSERT_TRUE(test::WaitUntil([&] { return started() || !korvane->Running(); }, StartBound) && started())
        << "no first snapshot in the data folder; the program said:\n"
        << test::ReadBytes(output);
    korvane->Signal(SIGTERM);
    const std::optional<int> status = korvane->WaitForEnd(EndBound);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << test::ReadBytes(output);

    EXPECT_EQ(Entries(programFolder), shipped) << "nothing is written into the installed program folder";
    for (const char* made : {"tmp", "csv", "log", "ext"})
        EXPECT_TRUE(fs::is_directory(dataFolder / made)) << made;
    const std::optional<Settings> saved = ReadSettingsFile(dataFolder / SettingsFileName);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->Left && saved->Top) << "the close sequence saved the settings in the data folder";
}

// Sets up the loopback interface of a network namespace of this test's own, where the standard
// SMTP port is free for the test's server; false when the system does not allow one.
bool OwnNetworkWithLoopback() {
    if (::unshare(CLONE_NEWNET) != 0) return false;
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(socket, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ::ioctl(socket, SIOCSIFFLAGS, &request) == 0;
    ::close(socket);
    return up;
}

// The installed Tavrel, which speaks only to the standard ports, sends the report Korvane left in
// the data folder to a relay on the loopback, and keeps its log and its copy there too.
TEST_F(InstalledPackage, TavrelSendsTheReportFromTheDataFolder) {
    if (!OwnNetworkWithLoopback())
        GTEST_SKIP() << "no network namespace of the test's own (it needs root), so port 25 cannot be served";
    Settings settings;
    settings.ModEditRecipient = "boss@example.com";
    settings.ModEditSender = "monitor@example.com";
    settings.ModEditSMTP = "127.0.0.1";
    settings.MCPortSelect = 0;
    settings.CheckBoxTLS = false;
    fs::create_directories(dataFolder / "tmp");
    ASSERT_TRUE(WriteSettingsFile(dataFolder / SettingsFileName, settings));
    ASSERT_TRUE(WriteLinesCrlf(dataFolder / "tmp/email.txt", {"first line", "second line"}));
    ASSERT_EQ(::setenv("SMTP_HARNESS_PORT", "25", 1), 0);
    test::SmtpTestServer server("open", "");

    const fs::path output = scratch / "tavrel.txt";
    auto tavrel = Start("Tavrel", output);
    const std::optional<int> status = tavrel->WaitForEnd(StartBound);
    ASSERT_TRUE(status && WIFEXITED(*status)) << "Tavrel did not end by itself:\n" << test::ReadBytes(output);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << test::ReadBytes(dataFolder / "tmp/EmailLog.txt");
    EXPECT_EQ(server.Body(), "first line\r\nsecond line\r\n");
    EXPECT_TRUE(fs::exists(dataFolder / "tmp/email_sav.txt"));
    EXPECT_EQ(Entries(programFolder), shipped) << "nothing is written into the installed program folder";
}

}  // namespace
}  // namespace korvane
