#pragma once

#include <set>
#include <string>

namespace korvane {

// Remembers which messages are on the screen, so that a source failing on every tick of the
// cycle shows its message once instead of stacking a new window every 500 ms.
class MessageGate {
public:
    // True when the message may open now; it then counts as open until Closed.
    bool TryOpen(const std::string& text) { return open_.insert(text).second; }
    void Closed(const std::string& text) { open_.erase(text); }
    bool IsOpen(const std::string& text) const { return open_.count(text) != 0; }

private:
    std::set<std::string> open_;
};

}  // namespace korvane
