/*
 * Polls the condition every 20 ms until it holds or the bound runs out.
 */
#include "support/WaitUntil.h"

#include <thread>

namespace korvane::test {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        // One last look, so a condition met during the final sleep still counts.
        if (std::chrono::steady_clock::now() >= end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace korvane::test
