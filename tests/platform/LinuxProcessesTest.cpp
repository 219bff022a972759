#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/linux/LinuxPlatform.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

std::optional<ProcessSample> FindProcess(Platform& platform, std::uint32_t pid) {
    for (ProcessSample& process : platform.EnumerateProcesses())
        if (process.PID == pid) return process;
    return std::nullopt;
}

// A PID/stat line as the kernel writes it, with the fields the enumeration reads: user and system
// time (14, 15), start time (22), virtual size in bytes (23) and resident pages (24).
std::string StatLine(int pid, const std::string& name, std::uint64_t startTime, std::uint64_t virtualPages,
                     std::uint64_t residentPages, std::uint64_t userTime = 0, std::uint64_t systemTime = 0) {
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return std::to_string(pid) + " (" + name + ") S 1 " + std::to_string(pid) + " " + std::to_string(pid) +
           " 0 -1 4194560 0 0 0 0 " + std::to_string(userTime) + " " + std::to_string(systemTime) +
           " 0 0 20 0 1 0 " + std::to_string(startTime) + " " + std::to_string(virtualPages * page) + " " +
           std::to_string(residentPages) + " 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0\n";
}

void WriteStat(const fs::path& root, int pid, const std::string& name, std::uint64_t startTime,
               std::uint64_t virtualPages, std::uint64_t residentPages) {
    test::WriteBytes(root / std::to_string(pid) / "stat",
                     StatLine(pid, name, startTime, virtualPages, residentPages));
}

// A process table built on disk: each kind of entry the kernel shows.
TEST(LinuxProcessTableFixture, ClassifiesEveryKindOfEntry) {
    const test::TempFolder root;
    test::WriteBytes(root / "2" / "statm", "0 0 0 0 0 0 0\n");  // kthreadd stands for the kernel threads
    WriteStat(root, 2, "kthreadd", 1, 0, 0);
    test::WriteBytes(root / "2" / "comm", "kthreadd\n");
    test::WriteBytes(root / "3" / "statm", "0 0 0 0 0 0 0\n");  // a kernel thread
    WriteStat(root, 3, "kworker/0:1", 2, 0, 0);
    test::WriteBytes(root / "3" / "comm", "kworker/0:1\n");
    test::WriteBytes(root / "100" / "statm", "2000 300 10 1 0 50 0\n");
    WriteStat(root, 100, "my app", 50, 2000, 300);
    fs::create_symlink("/usr/bin/my app", root / "100" / "exe");
    test::WriteBytes(root / "102" / "statm", "900 20 10 1 0 50 0\n");  // ended between the two reads
    WriteStat(root, 102, "python3", 60, 900, 20);
    test::WriteBytes(root / "102" / "cmdline", std::string("/usr/bin/python3\0script.py\0", 27));
    test::WriteBytes(root / "10" / "comm", "vanished\n");  // no statm: gone before anything was read
    fs::create_directories(root / "self");

    LinuxPlatform platform(root, "/nonexistent");
    const auto processes = platform.EnumerateProcesses();
    std::vector<std::uint32_t> pids;
    for (const auto& p : processes) pids.push_back(p.PID);
    EXPECT_EQ(pids, (std::vector<std::uint32_t>{0, 2, 100, 102}));

    const long page = ::sysconf(_SC_PAGESIZE);
    EXPECT_EQ(TextOf(processes[1].ImageName), "kthreadd");
    EXPECT_EQ(TextOf(processes[2].ImageName), "my app");
    EXPECT_EQ(processes[2].Path.Kind, ImagePathKind::Found);
    EXPECT_EQ(TextOf(processes[2].Path.Text), "/usr/bin/my app");
    EXPECT_EQ(processes[2].WorkingSetBytes, 300u * static_cast<std::uint64_t>(page));
    EXPECT_EQ(TextOf(processes[3].ImageName), "python3");
    EXPECT_EQ(processes[3].Path.Kind, ImagePathKind::Gone);
    EXPECT_EQ(TextOf(processes[3].Path.Text), "No such file or directory");
    EXPECT_EQ(platform.SystemProcessIds().SystemPID, 2u);
    EXPECT_FALSE(platform.SystemProcessIds().CountedAsKnown) << "no Linux process is known without a scan";
}

// The name of a process is the last part of its executable link exactly as the kernel gives it:
// an executable named "x (deleted)" keeps that name, one deleted since it started shows so, and
// blanks at either end stay in the name and the path.
TEST(LinuxProcessTableFixture, NamesAndPathsAsTheKernelGivesThem) {
    const test::TempFolder root;
    const struct {
        int pid;
        const char* link;
        const char* name;
    } cases[] = {
        {100, "/tmp/x (deleted)", "x (deleted)"},
        {101, "/usr/bin/replaced (deleted)", "replaced (deleted)"},
        {102, "/tmp/ lead", " lead"},
        {103, "/tmp/trail ", "trail "},
        {104, "/memfd:sealed (deleted)", "memfd:sealed (deleted)"},
    };
    for (const auto& c : cases) {
        test::WriteBytes(root / std::to_string(c.pid) / "statm", "2000 300 10 1 0 50 0\n");
        WriteStat(root, c.pid, c.name, 100, 2000, 300);
        fs::create_symlink(c.link, root / std::to_string(c.pid) / "exe");
    }
    LinuxPlatform platform(root, "/nonexistent");
    for (const auto& c : cases) {
        const auto process = FindProcess(platform, static_cast<std::uint32_t>(c.pid));
        ASSERT_TRUE(process) << c.pid;
        EXPECT_EQ(TextOf(process->ImageName), c.name);
        EXPECT_EQ(TextOf(process->Path.Text), c.link);
        EXPECT_EQ(process->Path.Kind, ImagePathKind::Found);
    }
}

// The details of a process table built on disk: a user without a name shows as its number, the
// command line comes whole, a process that ended before its details were read has none.
TEST(LinuxProcessTableFixture, DetailsWithTheUserNumberWhenItHasNoName) {
    using namespace std::string_literals;
    const test::TempFolder root;
    test::WriteBytes(root / "stat", "cpu  100 0 50 800 50 0 0 0 0 0\ncpu0 100 0 50 800 50 0 0 0 0 0\n");
    const std::string longArgument(100000, 'a');
    test::WriteBytes(root / "100" / "statm", "2000 300 10 1 0 50 0\n");
    fs::create_symlink("/usr/bin/app", root / "100" / "exe");
    test::WriteBytes(root / "100" / "stat",
                     "100 (app) S 1 100 100 0 -1 0 0 0 0 0 30 12 0 0 20 0 1 0 555 8192000 0\n");
    // No system gives a name to this user ID.
    test::WriteBytes(root / "100" / "status", "Name:\tapp\nUid:\t3999999999\t0\t0\t0\nGid:\t0\t0\t0\t0\n");
    test::WriteBytes(root / "100" / "cmdline", "app\0--x\0"s + longArgument + '\0');
    test::WriteBytes(root / "101" / "statm", "2000 300 10 1 0 50 0\n");  // ended after its stat was read
    WriteStat(root, 101, "gone", 556, 2000, 300);
    fs::create_symlink("/usr/bin/gone", root / "101" / "exe");
    test::WriteBytes(root / "102" / "statm", "2000 300 10 1 0 50 0\n");
    fs::create_symlink("/usr/bin/root", root / "102" / "exe");
    test::WriteBytes(root / "102" / "stat", "102 (root) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 9 8192000 0\n");
    test::WriteBytes(root / "102" / "status", "Name:\troot\nUid:\t0\t0\t0\t0\n");

    LinuxPlatform platform(root, "/nonexistent");
    const DetailedProcesses table = platform.EnumerateProcessesWithDetails();
    ASSERT_EQ(table.Processes.size(), 4u);
    ASSERT_EQ(table.Details.size(), 4u);
    EXPECT_EQ(table.MachineCpuTime, 1000u);
    EXPECT_FALSE(table.Details[0].Read) << "the idle task";
    const ProcessDetails& app = table.Details[1];
    EXPECT_TRUE(app.Read);
    EXPECT_EQ(app.CpuTime, 42u);
    EXPECT_EQ(app.StartTime, 555u);
    // The plain snapshot carries the identity and the time in seconds as well.
    EXPECT_EQ(table.Processes[1].StartTime, 555u);
    EXPECT_DOUBLE_EQ(table.Processes[1].CpuSeconds, 42.0 / static_cast<double>(::sysconf(_SC_CLK_TCK)));
    EXPECT_EQ(app.User, "3999999999");
    EXPECT_EQ(app.CommandLine, "app\0--x\0"s + longArgument + '\0');
    EXPECT_FALSE(table.Details[2].Read);
    EXPECT_EQ(table.Details[3].User, "root");
    EXPECT_TRUE(table.Details[3].CommandLine.empty());
}

// The second pass over a process table in which PID 100 has changed in one way: whether the
// enumeration reads the process afresh or keeps what it read of it the first time.
struct SecondPassCase {
    const char* Name;
    std::uint64_t StartTime;  // 555 in the first pass
    const char* StatName;     // "app" in the first pass
    bool ReadAfresh;
};

class LinuxProcessReuseTest : public testing::TestWithParam<SecondPassCase> {};

TEST_P(LinuxProcessReuseTest, ReadsAfreshOnlyAnotherProcess) {
    using namespace std::string_literals;
    const SecondPassCase& c = GetParam();
    const test::TempFolder root;
    test::WriteBytes(root / "stat", "cpu  100 0 50 800 50 0 0 0 0 0\ncpu0 100 0 50 800 50 0 0 0 0 0\n");
    const fs::path process = root / "100";
    test::WriteBytes(process / "stat", StatLine(100, "app", 555, 2000, 300, 30, 12));
    fs::create_directories(process);
    fs::create_symlink("/usr/bin/app", process / "exe");
    test::WriteBytes(process / "status", "Name:\tapp\nUid:\t0\t0\t0\t0\n");
    test::WriteBytes(process / "cmdline", "app\0--first\0"s);

    LinuxPlatform platform(root, "/nonexistent");
    const DetailedProcesses first = platform.EnumerateProcessesWithDetails();
    ASSERT_EQ(first.Processes.size(), 2u);
    EXPECT_EQ(TextOf(first.Processes[1].Path.Text), "/usr/bin/app");
    EXPECT_EQ(first.Details[1].CommandLine, "app\0--first\0"s);
    EXPECT_EQ(first.Details[1].User, "root");

    // What the second pass finds on disk; the memory and the times are always read anew.
    test::WriteBytes(process / "stat", StatLine(100, c.StatName, c.StartTime, 4000, 700, 50, 20));
    fs::remove(process / "exe");
    fs::create_symlink("/usr/bin/other", process / "exe");
    test::WriteBytes(process / "status", "Name:\tother\nUid:\t3999999999\t0\t0\t0\n");
    test::WriteBytes(process / "cmdline", "other\0--second\0"s);

    const DetailedProcesses second = platform.EnumerateProcessesWithDetails();
    ASSERT_EQ(second.Processes.size(), 2u);
    const ProcessSample& sample = second.Processes[1];
    const ProcessDetails& details = second.Details[1];
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    EXPECT_EQ(sample.WorkingSetBytes, 700 * page);
    EXPECT_EQ(details.CpuTime, 70u);
    EXPECT_EQ(details.StartTime, c.StartTime);
    EXPECT_EQ(sample.StartTime, c.StartTime);
    EXPECT_DOUBLE_EQ(sample.CpuSeconds, 70.0 / static_cast<double>(::sysconf(_SC_CLK_TCK)));
    EXPECT_TRUE(details.Read);
    if (c.ReadAfresh) {
        EXPECT_EQ(TextOf(sample.ImageName), "other");
        EXPECT_EQ(TextOf(sample.Path.Text), "/usr/bin/other");
        EXPECT_EQ(details.CommandLine, "other\0--second\0"s);
        EXPECT_EQ(details.User, "3999999999");
    } else {
        EXPECT_EQ(TextOf(sample.ImageName), "app");
        EXPECT_EQ(TextOf(sample.Path.Text), "/usr/bin/app");
        // The process seen before hands out the very texts it kept, not copies of them.
        EXPECT_EQ(sample.ImageName, first.Processes[1].ImageName);
        EXPECT_EQ(sample.Path.Text, first.Processes[1].Path.Text);
        EXPECT_EQ(details.CommandLine, "app\0--first\0"s);
        EXPECT_EQ(details.User, "root");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, LinuxProcessReuseTest,
    testing::Values(SecondPassCase{"same_process", 555, "app", false},
                    // The PID was taken by a later process, whatever its name.
                    SecondPassCase{"reused_pid", 556, "app", true},
                    SecondPassCase{"reused_pid_renamed", 900, "other", true},
                    // The process executed another program: same start time, the new program's name.
                    SecondPassCase{"executed_another_program", 555, "other", true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A process first seen by a pass without details gets its user and command line when they are asked.
TEST(LinuxProcessTableFixture, DetailsOfAProcessFirstSeenWithoutThem) {
    using namespace std::string_literals;
    const test::TempFolder root;
    const fs::path process = root / "100";
    test::WriteBytes(process / "stat", StatLine(100, "app", 555, 2000, 300));
    fs::create_symlink("/usr/bin/app", process / "exe");
    LinuxPlatform platform(root, "/nonexistent");
    ASSERT_EQ(platform.EnumerateProcesses().size(), 2u);

    test::WriteBytes(process / "status", "Name:\tapp\nUid:\t0\t0\t0\t0\n");
    test::WriteBytes(process / "cmdline", "app\0-v\0"s);
    const DetailedProcesses table = platform.EnumerateProcessesWithDetails();
    ASSERT_EQ(table.Details.size(), 2u);
    EXPECT_TRUE(table.Details[1].Read);
    EXPECT_EQ(table.Details[1].User, "root");
    EXPECT_EQ(table.Details[1].CommandLine, "app\0-v\0"s);
}

// A child of this test, held until the test lets it go on.
class Child {
public:
    Child() {
        if (::pipe(go_) != 0 || ::pipe(done_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            char c;
            if (::read(go_[0], &c, 1) == 1) {
                // Touch 64 MB so they count as resident.
                auto* block = static_cast<volatile char*>(std::malloc(64 << 20));
                for (std::size_t i = 0; i < (64u << 20); i += 4096) block[i] = 1;
                if (::write(done_[1], "x", 1) != 1) ::_exit(1);
                // Holds the memory until the parent says go or goes away; either ends the wait.
                [[maybe_unused]] const ssize_t waited = ::read(go_[0], &c, 1);
                std::free(const_cast<char*>(block));
            }
            ::_exit(0);
        }
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {go_[0], go_[1], done_[0], done_[1]}) ::close(fd);
    }
    std::uint32_t Pid() const { return static_cast<std::uint32_t>(pid_); }
    void Allocate() {
        char c;
        ASSERT_EQ(::write(go_[1], "g", 1), 1);
        ASSERT_EQ(::read(done_[0], &c, 1), 1);
    }
    int WaitStatus() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }

private:
    int go_[2]{-1, -1}, done_[2]{-1, -1};
    pid_t pid_ = -1;
    bool reaped_ = false;
};

TEST(LinuxProcessTableLive, FindsAChildWithItsPathAndGrowingWorkingSet) {
    Child child;
    ASSERT_GT(child.Pid(), 0u);
    LinuxPlatform platform;
    const auto before = FindProcess(platform, child.Pid());
    ASSERT_TRUE(before);
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(before->Path.Kind, ImagePathKind::Found);
    EXPECT_EQ(TextOf(before->Path.Text), self.string());
    EXPECT_EQ(TextOf(before->ImageName), self.filename().string());
    EXPECT_EQ(TextOf(platform.QueryProcessImagePath(child.Pid()).Text), self.string());

    child.Allocate();
    const auto after = FindProcess(platform, child.Pid());
    ASSERT_TRUE(after);
    EXPECT_GE(after->WorkingSetBytes, before->WorkingSetBytes + (60u << 20));

    const Result<ProcessIdentity> identity = platform.IdentifyProcess(child.Pid());
    ASSERT_TRUE(identity);
    ASSERT_TRUE(platform.TerminateProcess(identity.Value()));
    const int status = child.WaitStatus();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(platform.QueryProcessImagePath(child.Pid()).Kind, ImagePathKind::Gone);
    EXPECT_FALSE(FindProcess(platform, child.Pid()));
    EXPECT_FALSE(platform.TerminateProcess(identity.Value()));
}

TEST(LinuxProcessTableLive, TerminatesOnlyTheProcessItIdentified) {
    Child child;
    ASSERT_GT(child.Pid(), 0u);
    LinuxPlatform platform;
    const Result<ProcessIdentity> identity = platform.IdentifyProcess(child.Pid());
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->PID, child.Pid());

    // A later process under the same PID has a later start time: it is left alone.
    const ProcessIdentity successor{child.Pid(), identity->StartTime + 1};
    EXPECT_EQ(platform.TerminateProcess(successor).Error, ProcessNoLongerRunningText);
    const Result<ProcessIdentity> again = platform.IdentifyProcess(child.Pid());
    ASSERT_TRUE(again) << "the child must still run";
    EXPECT_EQ(again.Value(), identity.Value());

    ASSERT_TRUE(platform.TerminateProcess(identity.Value()));
    const int status = child.WaitStatus();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Ended and reaped: its identity matches nothing now, whoever holds the PID by this time.
    EXPECT_EQ(platform.TerminateProcess(identity.Value()).Error, ProcessNoLongerRunningText);
}

// Root rights are advised only to a program that runs without them.
TEST(LinuxProcessTable, PathWarningAdvisesRootRightsOnlyWithoutThem) {
    const std::string advice = LinuxPlatform().ImagePathWarningText();
    if (::geteuid() == 0) {
        EXPECT_EQ(advice, "") << "running as root, no right would help";
        return;
    }
    EXPECT_NE(advice.find("other users' processes"), std::string::npos) << advice;
    EXPECT_NE(advice.find("root"), std::string::npos) << advice;
    EXPECT_EQ(advice.find("Admin"), std::string::npos) << advice;
}

TEST(LinuxProcessTableLive, ListsTheIdleTaskFirstAndNoKernelThreads) {
    LinuxPlatform platform;
    const auto processes = platform.EnumerateProcesses();
    ASSERT_GE(processes.size(), 2u);
    EXPECT_EQ(processes[0].PID, 0u);
    EXPECT_TRUE(std::is_sorted(processes.begin(), processes.end(),
                               [](const auto& a, const auto& b) { return a.PID < b.PID; }));
    const std::uint32_t system = platform.SystemProcessIds().SystemPID;
    for (const auto& process : processes) {
        std::ifstream stat("/proc/" + std::to_string(process.PID) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;  // ended meanwhile
        const int parent = std::atoi(text.c_str() + close + 4);
        EXPECT_FALSE(parent == static_cast<int>(system) && process.WorkingSetBytes == 0)
            << "kernel thread " << process.PID << " listed";
    }
}

TEST(LinuxProcessTableLive, FileSizeAndItsFailure) {
    LinuxPlatform platform;
    const test::TempFolder folder;
    const fs::path file = folder / "sized";
    std::ofstream(file) << std::string(5000, 'x');
    const auto size = platform.GetFileSize64(file);
    ASSERT_TRUE(size);
    EXPECT_EQ(size.Value(), 5000u);
    fs::remove(file);
    const auto missing = platform.GetFileSize64(file);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Error(), "No such file or directory");
}

}  // namespace
}  // namespace korvane
