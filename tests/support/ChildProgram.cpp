/*
 * Starts a built program as a child process and tracks it until it ends. The constructor merges
 * the given entries into this process's environment, sends the child's stdout and stderr to one
 * file, and spawns it with posix_spawn. Running is the only place that waits for the child: it
 * polls waitpid without blocking and caches the first status it gets. Signal, WaitForEnd and the
 * destructor all go through Running, so the child is reaped once and a reaped pid is never
 * signalled.
 */
#include "support/ChildProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace korvane::test {
namespace {

// The part before the first '=', so "PATH=/bin" gives "PATH"; an entry with no '=' gives the whole
// entry, because find returns npos and substr then takes everything.
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// This process's environment with the given entries in place of the same names.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& replacements) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string name = NameOf(*entry);
        bool replaced = false;
        // An inherited entry is dropped when any replacement has the same name. With HOME=/old
        // inherited and HOME=/t given, only HOME=/t remains, and it comes last after the insert
        // below.
        for (const std::string& r : replacements) replaced = replaced || NameOf(r) == name;
        if (!replaced) merged.emplace_back(*entry);
    }
    merged.insert(merged.end(), replacements.begin(), replacements.end());
    return merged;
}

}  // namespace

std::vector<std::string> OffscreenSession(const std::filesystem::path& home) {
    const std::filesystem::path runtime = home / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    return {"HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / ".config").string(),
            "XDG_DATA_HOME=" + (home / ".local/share").string(),
            "XDG_CACHE_HOME=" + (home / ".cache").string(),
            "XDG_RUNTIME_DIR=" + runtime.string(),
            "QT_QPA_PLATFORM=offscreen"};
}

ChildProgram::ChildProgram(const std::filesystem::path& program, const std::vector<std::string>& environment,
                           const std::filesystem::path& outputFile,
                           const std::vector<std::string>& arguments) {
    // envp and argv point into the buffers of entries and words, so both vectors must stay alive
    // and unchanged until posix_spawn returns.
    std::vector<std::string> entries = MergedEnvironment(environment);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    // argv[0] is the program's own path, followed by any arguments.
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout is opened on outputFile, which is created with mode 0644 or emptied if
    // it exists.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // stderr becomes a copy of that descriptor, so both streams write into the same file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // posix_spawn returns an error number instead of setting errno, and that number is what the
    // system_error below carries.
    const int error = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The actions are destroyed before the throw, so a failed start does not leak them.
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::system_error(error, std::generic_category(), "cannot start " + path);
}

ChildProgram::~ChildProgram() {
    // Running reaps a child that has already ended; only a live child is killed, and the blocking
    // waitpid then reaps it so no zombie is left.
    if (!Running()) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

bool ChildProgram::Running() {
    // A cached status means the child was already reaped, so waitpid is not called on its pid
    // again.
    if (status_) return false;
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    // With WNOHANG, waitpid returns 0 while the child still runs.
    if (ended == 0) return true;
    // A child that cannot be waited for any more counts as ended with a status that is no exit.
    status_ = ended == pid_ ? status : -1;
    return false;
}

void ChildProgram::Signal(int signal) {
    // Checking Running first keeps a signal away from a pid that has already been reaped.
    if (Running()) ::kill(pid_, signal);
}

std::optional<int> ChildProgram::WaitForEnd(std::chrono::milliseconds bound) {
    // status_ stays empty if the child is still running when the wait ends, so the caller gets no
    // value.
    WaitUntil([this] { return !Running(); }, bound);
    return status_;
}

}  // namespace korvane::test
