#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace korvane {

// A reverse look-up that has not answered after this long counts as answered with no name.
inline constexpr std::int64_t ReverseLookupLimitMs = 5000;

// The elapsed time of a look-up as "nn:ss:zzz": minutes, seconds, milliseconds.
std::string LookupTimeText(std::int64_t elapsedMs);
// A look-up slower than 9.99e-6 of a day (about 0.863 seconds) is worth a warning.
bool SlowLookup(std::int64_t elapsedMs);

// The look-ups asked for one after the other: only the latest counts, and only once, whether its
// answer or its time limit comes first. A late answer to an earlier question is passed over.
class LookupTickets {
public:
    // A new question; every earlier one is dropped.
    std::uint64_t Begin() {
        pending_ = true;
        return ++current_;
    }
    // Drops the question pending; true when there was one.
    bool Cancel() { return std::exchange(pending_, false); }
    // True for the first answer (or expiry) of the latest question, false for everything else.
    bool Accept(std::uint64_t ticket) {
        if (!pending_ || ticket != current_) return false;
        pending_ = false;
        return true;
    }

private:
    std::uint64_t current_ = 0;
    bool pending_ = false;
};

// The way back from the look-up threads to the window. The window closes it before it goes: an
// answer delivered after that is dropped, so a thread that outlives the window, still in the
// resolver, touches nothing of it. Shared by the window and every question it sent.
class LookupChannel {
public:
    using Receiver = std::function<void(std::uint64_t ticket, std::optional<std::string> name)>;
    explicit LookupChannel(Receiver receiver) : receiver_(std::move(receiver)) {}

    // Hands the answer to the receiver unless the channel is closed; false when it was dropped.
    // The receiver runs under the channel's lock, on the thread that delivers.
    bool Deliver(std::uint64_t ticket, std::optional<std::string> name);
    // No answer reaches the receiver from now on; waits for a delivery under way to end.
    void Close();

private:
    std::mutex mutex_;
    Receiver receiver_;
};

}  // namespace korvane
