/*
 * Starts programs with posix_spawn, their output and errors going into one file, and tracks them
 * through a ChildPrograms table that every handle shares. A handle asks the table to poll its pid
 * with waitpid and keeps the first ended answer; a handle dropped while its child runs hands the
 * pid to Forget, and each Start, Poll and Forget then tries to reap such pids under the lock. A
 * program that cannot be spawned still yields a handle, already ended, whose log holds the reason.
 */
#include "platform/linux/ChildPrograms.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/linux/FileDescriptor.h"

extern char** environ;

namespace korvane {
namespace {

std::string ErrnoText(int error) { return std::system_category().message(error); }

// A program that never started: it has ended from the first question.
class EndedProgram final : public StartedProgram {
public:
    bool HasEnded() override { return true; }
    std::optional<int> ExitStatus() override { return std::nullopt; }
};

class ChildProgram final : public StartedProgram {
public:
    ChildProgram(std::shared_ptr<ChildPrograms> table, pid_t pid) : table_(std::move(table)), pid_(pid) {}
    // Only a child not yet seen to end needs reaping later; one seen to end was already reaped by
    // Poll or was never ours.
    ~ChildProgram() override {
        if (!ended_) table_->Forget(pid_);
    }
    bool HasEnded() override {
        // A reaped pid cannot be waited on again, so the first ended answer is kept.
        if (!ended_) {
            const ChildPrograms::ChildState state = table_->Poll(pid_);
            ended_ = state.Ended;
            exitStatus_ = state.ExitStatus;
        }
        return ended_;
    }
    std::optional<int> ExitStatus() override { return HasEnded() ? exitStatus_ : std::nullopt; }

private:
    std::shared_ptr<ChildPrograms> table_;
    pid_t pid_;
    bool ended_ = false;
    std::optional<int> exitStatus_;
};

// Frees the spawn attributes and file actions on every way out.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

Result<std::unique_ptr<StartedProgram>> ChildPrograms::Start(const std::vector<std::string>& arguments,
                                                             const std::filesystem::path& outputFile) {
    using Outcome = Result<std::unique_ptr<StartedProgram>>;
    {
        std::lock_guard guard(lock_);
        ReapForgotten();
    }
    // O_CLOEXEC keeps this descriptor out of other children; the dup2 copies made for the child's
    // stdout and stderr do not carry the flag.
    const FileDescriptor output(::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (output.Get() < 0) return Outcome::Failure(outputFile.string() + ": " + ErrnoText(errno));

    auto notStarted = [&](int error) {
        const std::string program = arguments.empty() ? std::string() : arguments.front();
        // Example: arguments {"scan"} failing with ENOENT log "Could not start scan: No such file
        // or directory".
        const std::string reason = "Could not start " + program + ": " + ErrnoText(error) + "\n";
        // The reason is the whole log; a failed write leaves the log empty, which is shown as well.
        [[maybe_unused]] const ssize_t written = ::write(output.Get(), reason.data(), reason.size());
        return Outcome(std::make_unique<EndedProgram>());
    };
    // No program to run reads as ENOENT, with an empty name in the message.
    if (arguments.empty()) return notStarted(ENOENT);

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, output.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, output.Get(), STDERR_FILENO);
    // A session of its own: the signals of Korvane's terminal or session never reach the scan.
    // Signals start at their defaults and unblocked, whatever this process set for itself.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    posix_spawnattr_setflags(&setup.attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn does not search PATH, so arguments[0] must be the program's path; a bare name is
    // taken relative to the working directory.
    const int error =
        ::posix_spawn(&pid, argv.front(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (error != 0) return notStarted(error);
    // shared_from_this needs the table to be owned by a shared_ptr; each handle keeps it alive, so
    // Forget still works when only handles remain.
    return Outcome(std::make_unique<ChildProgram>(shared_from_this(), pid));
}

ChildPrograms::ChildState ChildPrograms::Poll(pid_t pid) {
    std::lock_guard guard(lock_);
    ReapForgotten();
    int status = 0;
    const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
    if (reaped == pid) {
        // A child ended by a signal counts as ended, with no exit status.
        if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
        return {true, std::nullopt};
    }
    // ECHILD means the pid is not, or no longer, our child, which is treated as ended; a child
    // still running gives 0 and stays not ended.
    return {reaped < 0 && errno == ECHILD, std::nullopt};
}

void ChildPrograms::Forget(pid_t pid) {
    std::lock_guard guard(lock_);
    forgotten_.push_back(pid);
    ReapForgotten();
}

void ChildPrograms::ReapForgotten() {
    std::erase_if(forgotten_, [](pid_t pid) {
        int status = 0;
        const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
        // A pid leaves the list once reaped or no longer a child; running ones wait for the next
        // call.
        return reaped == pid || (reaped < 0 && errno == ECHILD);
    });
}

}  // namespace korvane
