#pragma once

#include <cstdint>
#include <memory>

// The system's requests to end the program (a logout or shutdown, Ctrl+C, the terminal or session
// going away), implemented once per system by the backend the build chose.
namespace korvane {

// While it lives, such a request no longer ends the program at once: it makes a socket readable,
// which the window thread watches, so the program closes through its normal close sequence.
class TerminationSignalPipe {
public:
    virtual ~TerminationSignalPipe() = default;
    // The socket that becomes readable when a request has come.
    virtual std::intptr_t ReadableSocket() const = 0;
    // Takes the pending requests off the socket, so it is readable again only for the next one.
    virtual void Drain() = 0;
};

// Nothing when the socket cannot be made; the requests then end the program as they always do.
std::unique_ptr<TerminationSignalPipe> WatchTerminationSignals();

}  // namespace korvane
