#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/WideText.h"

namespace korvane::windows {

// Starts arguments[0] with the other arguments quoted by the Windows rules, never through cmd.exe,
// without a window, standard input from the null device and output and errors to output (the null
// device when none is given). The process, or nothing with the error set.
Handle StartChild(const std::vector<std::string>& arguments, HANDLE output);

// What a program run to its end printed and the status it exited with.
struct FinishedRun {
    DWORD ExitCode = 0;
    std::string Output;
};
// Runs the program and waits up to bound for it; nothing when it could not start or did not end
// in time (it is then terminated).
std::optional<FinishedRun> RunToEnd(const std::vector<std::string>& arguments,
                                    std::chrono::milliseconds bound);

}  // namespace korvane::windows
