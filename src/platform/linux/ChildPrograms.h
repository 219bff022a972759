#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "platform/Platform.h"

namespace korvane {

// The programs this process started and has not reaped yet. A started program is its child until
// it ends; one whose handle was dropped while it ran is reaped at a later call, so no ended child
// lingers as a zombie. Shared by the handles, locked, so it may be used from any thread.
class ChildPrograms : public std::enable_shared_from_this<ChildPrograms> {
public:
    Result<std::unique_ptr<StartedProgram>> Start(const std::vector<std::string>& arguments,
                                                  const std::filesystem::path& outputFile);

    // How the child pid stands: ended once it has ended (or is no child of ours, which ends the
    // wait as well), with its exit status when it ended by exiting.
    struct ChildState {
        bool Ended = false;
        std::optional<int> ExitStatus;
    };
    ChildState Poll(pid_t pid);
    // The handle of pid is gone: reap it when it ends.
    void Forget(pid_t pid);

private:
    // Reaps every forgotten child that has ended; called with the lock held.
    void ReapForgotten();

    std::mutex lock_;
    std::vector<pid_t> forgotten_;
};

}  // namespace korvane
