#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/WaitUntil.h"

namespace korvane::test {

// The environment of a user session of its own under home and without a display: home and the XDG
// folders inside it, a runtime folder only its user may enter, and Qt drawing offscreen.
std::vector<std::string> OffscreenSession(const std::filesystem::path& home);

// A built program started as a child without arguments, as its user starts it (or with the
// arguments given): with this test's environment, "NAME=value" entries of the given list taking
// the place of the same names, and its output and errors in outputFile. A child still running when this goes
// out of scope is killed, so a failed test leaves no process behind.
class ChildProgram {
public:
    ChildProgram(const std::filesystem::path& program, const std::vector<std::string>& environment,
                 const std::filesystem::path& outputFile, const std::vector<std::string>& arguments = {});
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool Running();
    void Signal(int signal);
    // Waits up to bound for the child to end: its wait status, or none while it still runs.
    std::optional<int> WaitForEnd(std::chrono::milliseconds bound);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace korvane::test
