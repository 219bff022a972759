/*
 * Lets a test hold a host-name question and let it go, with one mutex and one condition variable
 * shared by both sides: Pass flags asked, blocks until Release, then flags answered, and the
 * test's timed waits watch those flags.
 */
#include "platform/fake/HostNameGate.h"

namespace korvane {

std::optional<std::string> HostNameGate::Pass() {
    std::unique_lock lock(mutex_);
    asked_ = true;
    changed_.notify_all();
    // The flags never reset, so after one Release every later Pass returns at once.
    changed_.wait(lock, [this] { return released_; });
    answered_ = true;
    changed_.notify_all();
    return answer_;
}

bool HostNameGate::WaitUntilAsked(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return asked_; });
}

void HostNameGate::Release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

bool HostNameGate::Released() {
    const std::lock_guard lock(mutex_);
    return released_;
}

bool HostNameGate::WaitUntilAnswered(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return answered_; });
}

}  // namespace korvane
