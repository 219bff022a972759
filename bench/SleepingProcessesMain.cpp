#include <signal.h>

#include <charconv>
#include <cstdio>
#include <string_view>

#include "SleepingProcesses.h"

// Starts the number of sleeping processes given as its only argument, tells "ready" on standard
// output once they all run, and ends them when it is sent SIGTERM, SIGINT or SIGHUP. The idle
// measurement uses it to show a machine with thousands of processes to every program it compares.
int main(int argc, char** argv) {
    int count = 0;
    const std::string_view text = argc == 2 ? argv[1] : "";
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || count < 0 ||
        count > 30000) {
        std::fprintf(stderr, "usage: %s count (0..30000)\n", argc > 0 ? argv[0] : "sleeping_processes");
        return 2;
    }

    // The signals are taken by sigwait, so none arrives before the children can be ended.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&endSignals, signal);
    sigprocmask(SIG_BLOCK, &endSignals, nullptr);

    const korvane::SleepingProcesses sleepers(count);
    std::printf("ready %d\n", sleepers.Count());
    std::fflush(stdout);
    int received = 0;
    sigwait(&endSignals, &received);
    return sleepers.Count() == count ? 0 : 1;
}
