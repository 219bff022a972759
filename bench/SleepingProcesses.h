#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace korvane {

// Children that sleep until their owner ends them; each is a copy of the program that starts
// them. A child also ends when its parent dies, so a killed benchmark leaves none behind.
class SleepingProcesses {
public:
    explicit SleepingProcesses(int count) {
        const pid_t parent = ::getpid();
        pids_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                // The parent may have died before the line above took effect.
                if (::getppid() != parent) ::_exit(0);
                for (;;) ::pause();
            }
            if (pid < 0) {
                std::perror("fork");
                break;
            }
            pids_.push_back(pid);
        }
    }
    ~SleepingProcesses() {
        for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }
    SleepingProcesses(const SleepingProcesses&) = delete;
    SleepingProcesses& operator=(const SleepingProcesses&) = delete;

    int Count() const { return static_cast<int>(pids_.size()); }

private:
    std::vector<pid_t> pids_;
};

}  // namespace korvane
