/*
 * Runs file and memory scans end to end with the real Linux platform and the installed clamd and
 * clamdscan. The fixture starts a private clamd on its own socket whose only database holds hash
 * signatures of two test files. It writes an antivir.ini pointing clamdscan at that socket and
 * builds an Antivirus over it. Detection runs over the real process list, scans start through the
 * real platform, and each log is read back through ScanLog as the scan window would show it. When
 * either program is missing, every test is skipped.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "antivirus/Antivirus.h"
#include "antivirus/ScanLog.h"
#include "common/TextFile.h"
#include "platform/linux/LinuxPlatform.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

// Passed to posix_spawn so each child inherits the test's environment.
extern char** environ;

namespace korvane {
namespace {

namespace fs = std::filesystem;

const char* Daemon = "/usr/sbin/clamd";
const char* Scanner = "/usr/bin/clamdscan";

// The signature line of a file: its MD5, its size and the name it is found by.
std::string HashSignature(const fs::path& file, const std::string& name) {
    std::string digest;
    // md5sum prints the 32 hex characters of the digest first; fgets with a size of 33 stops after
    // them.
    if (FILE* pipe = ::popen(("/usr/bin/md5sum '" + file.string() + "'").c_str(), "r")) {
        char buffer[64] = {};
        if (std::fgets(buffer, 33, pipe)) digest = buffer;
        ::pclose(pipe);
    }
    // The digest, the size in bytes and the name, separated by colons, one signature per line.
    return digest + ":" + std::to_string(fs::file_size(file)) + ":" + name + "\n";
}

// Starts a program by the full path in its first argument, since posix_spawn does not search PATH,
// with output to `output`; returns -1 when the start fails.
pid_t Spawn(std::vector<std::string> arguments, const fs::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // stderr becomes a copy of stdout, so both go to the output file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    // argv points into `arguments`, which is owned here and outlives the posix_spawn call.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Asks the process to end and waits to reap it; -1 from a failed Spawn is passed over.
void Stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// The scan window as the test sees it: it keeps what a start hands over.
struct KeptScans final : ScanWindowHost {
    void ShowScan(ScanStart start) override { shown.push_back(std::move(start)); }
    void ShowMessageDialog(const std::string& text) override { messages.push_back(text); }
    std::vector<ScanStart> shown;
    std::vector<std::string> messages;
};

// A scanning daemon of the test's own, whose only database is a signature the test wrote for the
// files it marks, in a program folder whose antivir.ini points the scanner at that daemon.
struct ClamavFixture : ::testing::Test {
    // Subfolders for the logs, the signature database and the files to scan.
    test::TempFolder folder{"log", "db", "files"};
    // -1 means not started, so TearDown's Stop passes over it.
    pid_t daemon = -1;
    pid_t marked = -1;
    fs::path markedProgram;
    LinuxPlatform platform;
    FixedClock clock;
    AVCheckList checkList;
    KnownFingerprints fingerprints;
    KeptScans window;
    std::unique_ptr<Antivirus> antivirus;

    void SetUp() override {
        if (!fs::exists(Daemon) || !fs::exists(Scanner))
            GTEST_SKIP() << Daemon << " or " << Scanner
                         << " is missing: these tests need the Debian packages clamav-daemon and clamdscan "
                            "(scripts/install-deps.sh installs them)";
        const fs::path socket = folder / "clamd.sock";
        // A Unix socket path must fit a short fixed-size field, so a deep temporary folder would
        // otherwise fail inside clamd.
        ASSERT_LT(socket.string().size(), 100u) << "socket path too long: " << socket;

        std::ofstream(folder / "files" / "marked.bin") << "a file the test's own signature marks\n";
        std::ofstream(folder / "files" / "clean.bin") << "a clean file\n";
        // A running executable that the signature marks, for the scan of what is running.
        markedProgram = folder / "files" / "marked-sleep";
        fs::copy_file("/bin/sleep", markedProgram);
        // The appended text gives the copy a hash of its own, so only it matches the
        // running-program signature while it still runs as sleep.
        std::ofstream(markedProgram, std::ios::app) << "korvane test mark";
        // Owner read, write and execute, so the copy can be started.
        fs::permissions(markedProgram, fs::perms::owner_all);
        std::ofstream(folder / "db" / "korvane.hdb")
            << HashSignature(folder / "files" / "marked.bin", "Korvane.Test.Marked")
            << HashSignature(markedProgram, "Korvane.Test.Running");

        // Foreground keeps clamd as the spawned process itself, so the pid stored here is the one
        // Stop ends.
        std::ofstream(folder / "clamd.conf") << "LocalSocket " << socket.string() << "\nDatabaseDirectory "
                                             << (folder / "db").string() << "\nForeground yes\n"
                                             << (::geteuid() == 0 ? "User root\n" : "");
        std::ofstream(folder / "client.conf") << "LocalSocket " << socket.string() << "\n";
        daemon = Spawn({Daemon, "--config-file=" + (folder / "clamd.conf").string()}, folder / "clamd.out");
        ASSERT_GT(daemon, 0) << "could not start " << Daemon;
        // Wait for the daemon's socket, or for the daemon to give up.
        for (int i = 0; i < 600 && !fs::exists(socket); ++i) {
            int status = 0;
            ASSERT_EQ(::waitpid(daemon, &status, WNOHANG), 0) << "clamd ended:\n"
                                                              << test::ReadBytes(folder / "clamd.out");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(fs::exists(socket)) << "clamd did not open its socket:\n"
                                        << test::ReadBytes(folder / "clamd.out");

        // The client config path in single quotes, shared by the file-scan and memory-scan
        // parameters.
        const std::string client = "--config-file='" + (folder / "client.conf").string() + "'";
        // The memory parameters end in "--file-list=" so the list path is appended directly.
        std::ofstream(folder / "antivir.ini")
            << "[CLAMAV]\nCLAMAV_FILE_CMD=\"" << client << " --fdpass --no-summary\"\nCLAMAV_MEM_CMD=\""
            << client << " --fdpass --no-summary --file-list=\"\n";
        antivirus = std::make_unique<Antivirus>(platform, clock, PortableFolders(folder), checkList, window,
                                                fingerprints);
    }
    void TearDown() override {
        Stop(marked);
        Stop(daemon);
    }

    // Every running process goes through the recognition, as a snapshot hands them over.
    void DetectFromRunningProcesses() {
        // Stops feeding processes once one of them is recognised.
        for (const ProcessSample& process : platform.EnumerateProcesses())
            if (!antivirus->Detected()) antivirus->DetectAntivirus(StringOf(process.Path.Text));
    }

    // Waits for the scan's end and gives its log as the scan window shows it.
    std::string FinishedLog(ScanStart& scan) {
        // Waits up to 1200 polls of 50 ms, one minute.
        for (int i = 0; i < 1200 && !scan.Scanner->HasEnded(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(scan.Scanner->HasEnded()) << "the scan did not end";
        ScanLog log;
        // ScanLog is told the scan kind and product before it reads the log; the lines it returns
        // for the log file are joined with newlines.
        log.ScanIsProcessScan = scan.IsProcessScan;
        log.PrepareScanLog(scan.ProductName);
        std::string shown;
        for (const std::string& line : log.TimerUpdateTimer(true, folder / "log" / scan.LogFile))
            shown += line + "\n";
        return shown;
    }
};

TEST_F(ClamavFixture, Scans) {
    DetectFromRunningProcesses();
    ASSERT_TRUE(antivirus->Detected()) << "the running " << Daemon << " was not recognised";
    EXPECT_EQ(antivirus->Info().FullName, "ClamAV");
    EXPECT_EQ(antivirus->Info().Folder, "/usr/bin/");

    const fs::path files = folder / "files";
    // Names with shell metacharacters and a leading dash must reach the scanner as one path and
    // come back with their own verdict; a found signature is reported with ".UNOFFICIAL" added to
    // its name.
    const std::vector<std::pair<fs::path, std::string>> cases{
        {files / "marked.bin", ": Korvane.Test.Marked.UNOFFICIAL FOUND"},
        {files / "clean.bin", ": OK"},
        {files / "a;touch PWNED;b", ": OK"},
        {files / "$(touch PWNED) `touch PWNED` 'q\" x", ": OK"},
        {files / "-leading", ": OK"},
    };
    for (const auto& [file, verdict] : cases) {
        if (!fs::exists(file)) std::ofstream(file) << "clean\n";
        window.shown.clear();
        // DateTime counts in days, so 1/86400 is one second, and each scan gets a log name of its
        // own.
        clock.now += 1.0 / 86400;  // a log of its own for every scan
        antivirus->StartProcessScan(file.string());
        ASSERT_EQ(window.shown.size(), 1u) << file;
        const std::string log = FinishedLog(window.shown[0]);
        EXPECT_NE(log.find(file.string() + verdict), std::string::npos) << log;
        // With the real platform no command record is left in the log folder.
        EXPECT_FALSE(fs::exists(folder / "log" / "antivir.sh"));
    }
    EXPECT_TRUE(window.messages.empty());
    // No file named PWNED appears in the working folder or any folder of the test.
    for (const fs::path& where : {fs::current_path(), folder.Path(), files, folder / "log"})
        EXPECT_FALSE(fs::exists(where / "PWNED")) << where;
}

TEST_F(ClamavFixture, MemoryScan) {
    // The marked copy sleeps for 600 seconds, until TearDown stops it.
    marked = Spawn({markedProgram.string(), "600"}, folder / "sleep.out");
    ASSERT_GT(marked, 0);
    // A running executable whose path cannot be a line of the list file is scanned all the same.
    const fs::path newlineProgram = folder / "files" / "new\nline-sleep";
    fs::copy_file(markedProgram, newlineProgram);
    // Stops the second program on every way out of the test, a failed assertion included.
    const struct Stopped {
        pid_t pid;
        ~Stopped() { Stop(pid); }
    } second{Spawn({newlineProgram.string(), "600"}, folder / "second.out")};
    ASSERT_GT(second.pid, 0);
    // Wait until the kernel shows its image, not the one it was started from.
    const fs::path image = "/proc/" + std::to_string(second.pid) + "/exe";
    std::error_code error;
    for (int i = 0; i < 200 && fs::read_symlink(image, error) != newlineProgram; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    DetectFromRunningProcesses();
    ASSERT_TRUE(antivirus->Detected());
    ASSERT_TRUE(antivirus->StartMemoryScan());
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].Items, "Running executables");
    const std::string log = FinishedLog(window.shown[0]);
    EXPECT_NE(log.find(markedProgram.string() + ": Korvane.Test.Running.UNOFFICIAL FOUND"), std::string::npos)
        << log;
    // The daemon itself is among the running executables and scans clean.
    EXPECT_NE(log.find(Daemon + std::string(": OK")), std::string::npos) << log;
    // The newline splits this path's log line, so only the part after it is searched for.
    EXPECT_NE(log.find("line-sleep: Korvane.Test.Running.UNOFFICIAL FOUND"), std::string::npos) << log;
}

}  // namespace
}  // namespace korvane
