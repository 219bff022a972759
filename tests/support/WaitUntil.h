#pragma once

#include <chrono>
#include <functional>

namespace korvane::test {

// Looks at condition every few milliseconds until it holds or bound has passed; whether it held.
// A bound is a limit for a machine under load, never a pause the test relies on.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound);

}  // namespace korvane::test
