#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/fanotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "platform/linux/ExecutedFiles.h"
#include "platform/linux/FanotifyEvents.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

extern char** environ;

namespace korvane {
namespace {

namespace fs = std::filesystem;

// One event as the kernel writes it, followed by extra information records of extraBytes.
std::string Event(std::uint64_t mask, int fd, std::int32_t pid, std::size_t extraBytes = 0) {
    fanotify_event_metadata event{};
    event.event_len = static_cast<std::uint32_t>(sizeof event + extraBytes);
    event.vers = FANOTIFY_METADATA_VERSION;
    event.metadata_len = sizeof event;
    event.mask = mask;
    event.fd = fd;
    event.pid = pid;
    std::string bytes(event.event_len, '\x5a');
    std::memcpy(bytes.data(), &event, sizeof event);
    return bytes;
}

template <class Field>
std::string WithField(std::string event, std::size_t offset, Field value) {
    std::memcpy(event.data() + offset, &value, sizeof value);
    return event;
}

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

TEST(FanotifyEvents, ReadsEveryEventOfAStreamAndStopsAtDamage) {
    const std::string stream =
        Event(FAN_OPEN_EXEC, 7, 300) + Event(FAN_OPEN_EXEC, 8, 300, 12) + Event(FAN_Q_OVERFLOW, FAN_NOFD, 0);
    const FanotifyEvents whole = ParseFanotifyEvents(stream);
    EXPECT_FALSE(whole.Damaged);
    EXPECT_EQ(whole.Events,
              (std::vector<FanotifyEvent>{
                  {FAN_OPEN_EXEC, 7, 300}, {FAN_OPEN_EXEC, 8, 300}, {FAN_Q_OVERFLOW, FAN_NOFD, 0}}))
        << "an event's information records are stepped over";
    EXPECT_TRUE(ParseFanotifyEvents("").Events.empty());

    // Cut anywhere inside the last event: the whole events before it are kept.
    const std::string first = Event(FAN_OPEN_EXEC, 7, 300);
    const std::string two = first + Event(FAN_OPEN_EXEC, 8, 301, 12);
    for (std::size_t cut = first.size() + 1; cut < two.size(); ++cut) {
        const FanotifyEvents cutShort = ParseFanotifyEvents(std::string_view(two).substr(0, cut));
        EXPECT_TRUE(cutShort.Damaged) << cut;
        EXPECT_EQ(cutShort.Events, (std::vector<FanotifyEvent>{{FAN_OPEN_EXEC, 7, 300}})) << cut;
    }

    // Lengths that do not fit, and a layout of another version.
    const std::string next = Event(FAN_OPEN_EXEC, 9, 302);
    for (const std::string& bad :
         {WithField<std::uint32_t>(next, offsetof(fanotify_event_metadata, event_len), 100000),
          WithField<std::uint32_t>(next, offsetof(fanotify_event_metadata, event_len), 0),
          WithField<std::uint32_t>(next, offsetof(fanotify_event_metadata, event_len), 8),
          WithField<std::uint16_t>(next, offsetof(fanotify_event_metadata, metadata_len), 4),
          WithField<std::uint16_t>(next, offsetof(fanotify_event_metadata, metadata_len), 200),
          WithField<std::uint8_t>(next, offsetof(fanotify_event_metadata, vers),
                                  FANOTIFY_METADATA_VERSION + 1)}) {
        const FanotifyEvents parsed = ParseFanotifyEvents(first + bad + first);
        EXPECT_TRUE(parsed.Damaged);
        EXPECT_EQ(parsed.Events.size(), 1u);
    }
}

TEST(FanotifyEvents, WatchesTheMountsThatMayRunPrograms) {
    const std::string mountinfo =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "23 22 0:5 / /proc rw,nosuid,nodev,noexec,relatime shared:2 - proc proc rw\n"
        "24 22 8:1 /home /srv/bound rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "25 22 0:30 / /media/usb\\040stick rw,nosuid - vfat /dev/sdb1 rw\n"
        "26 22 0:31 / /tmp rw,noexec - tmpfs tmpfs rw\n"
        "27 22 0:31 / /run/exec-tmp rw - tmpfs tmpfs rw\n"
        "28 22 0:32 / /trailing\\04 rw - tmpfs tmpfs rw\n"
        "cut short\n"
        "\n";
    EXPECT_EQ(
        ExecutableMountPoints(mountinfo),
        (std::vector<std::string>{"/", "/srv/bound", "/media/usb stick", "/run/exec-tmp", "/trailing\\04"}));
}

// The announcements of real files: the path of the file each start runs, every descriptor closed.
TEST(ExecutedFiles, KeepsTheFileEachStartRunsAndClosesEveryDescriptor) {
    const test::TempFolder folder;
    test::WriteBytes(folder / "script", "#!/bin/sh\necho\n");
    test::WriteBytes(folder / "tool",
                     "\x7f"
                     "ELF program");
    test::WriteBytes(folder / "loader",
                     "\x7f"
                     "ELF loader");
    test::WriteBytes(folder / "other", "#");
    std::vector<int> fds;
    const auto open = [&](const char* name) {
        fds.push_back(::open((folder / name).c_str(), O_RDONLY | O_CLOEXEC));
        return fds.back();
    };
    // A script's start opens the script, its interpreter and the interpreter's loader; a plain
    // program's start opens the program and its loader.
    const std::string stream =
        Event(FAN_OPEN_EXEC, open("script"), 50) + Event(FAN_OPEN_EXEC, open("tool"), 50) +
        Event(FAN_OPEN_EXEC, open("loader"), 50) + Event(FAN_OPEN_EXEC, open("other"), 51) +
        Event(FAN_OPEN_EXEC, open("loader"), 51) + Event(FAN_OPEN, open("tool"), 52) +
        Event(FAN_OPEN_EXEC, open("tool"), 0) + Event(FAN_Q_OVERFLOW, FAN_NOFD, 0) +
        Event(FAN_OPEN_EXEC, open("tool"), 53) + Event(FAN_OPEN_EXEC, open("tool"), 54);
    ExecutedFiles files;
    files.Handle(stream);
    for (const int fd : fds) EXPECT_FALSE(IsOpen(fd)) << fd;

    EXPECT_EQ(files.Take(50), (folder / "tool").string());
    EXPECT_EQ(files.Take(50), "") << "taken once";
    EXPECT_EQ(files.Take(51), (folder / "other").string()) << "a file too short to be a script is run itself";
    EXPECT_EQ(files.Take(52), "") << "only an open for execution tells of a start";
    EXPECT_EQ(files.Take(0), "") << "a process outside this one's view is no start to match";
    files.Forget(53);
    EXPECT_EQ(files.Take(53), "") << "an ended process's file is let go";
    EXPECT_EQ(files.Take(54), (folder / "tool").string());

    // Damage: the whole events before it are still read, and their descriptors closed.
    const int last = open("tool");
    files.Handle(Event(FAN_OPEN_EXEC, last, 60) + "\x01\x02");
    EXPECT_FALSE(IsOpen(last));
    EXPECT_EQ(files.Take(60), (folder / "tool").string());
}

pid_t RunToEnd(const fs::path& program) {
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid ? pid : -1;
}

// Programs that have ended before anyone looked: the kernel's announcement still names the file.
TEST(ExecutedFilesLive, NamesTheFileOfAnEndedProgram) {
    if (::geteuid() != 0) GTEST_SKIP() << "watching executed files needs root rights (CAP_SYS_ADMIN)";
    ExecutedFiles files;
    if (!files.Watch(ExecutableMountPoints(ReadFileBytes("/proc/self/mountinfo").value_or(""))))
        GTEST_SKIP() << "fanotify's FAN_OPEN_EXEC is not available here (Linux 5.0 and CAP_SYS_ADMIN)";
    const test::TempFolder folder;
    const fs::path program = folder / "korvane-ended-program";
    fs::copy_file(fs::canonical("/bin/true"), program);
    const fs::path script = folder / "korvane-ended-script";
    test::WriteBytes(script, "#!/bin/sh\nexit 0\n");
    fs::permissions(script, fs::perms::owner_all);

    const pid_t programPid = RunToEnd(program);
    const pid_t scriptPid = RunToEnd(script);
    ASSERT_GT(programPid, 0);
    ASSERT_GT(scriptPid, 0);
    files.Drain();
    EXPECT_EQ(files.Take(static_cast<ProcessId>(programPid)), program.string());
    EXPECT_EQ(files.Take(static_cast<ProcessId>(scriptPid)), fs::canonical("/bin/sh").string())
        << "a script runs in its interpreter, as /proc/<pid>/exe tells";
}

}  // namespace
}  // namespace korvane
