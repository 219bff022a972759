#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

namespace korvane {

// A host-name question that waits in the "resolver" until the test lets it go, as a name server
// that does not answer would keep it. The asking thread holds the gate too, so once let go it
// touches nothing of the platform that handed the gate out.
class HostNameGate {
public:
    explicit HostNameGate(std::optional<std::string> answer) : answer_(std::move(answer)) {}

    // The asking thread's side: waits until released, then gives the answer.
    std::optional<std::string> Pass();

    // The test's side. The waits give up after limit and then say false.
    bool WaitUntilAsked(std::chrono::milliseconds limit);
    void Release();
    bool Released();
    bool WaitUntilAnswered(std::chrono::milliseconds limit);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool asked_ = false;
    bool released_ = false;
    bool answered_ = false;
    std::optional<std::string> answer_;
};

}  // namespace korvane
