#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace korvane {

// A text that many holders share, never changed once made.
using SharedText = std::shared_ptr<const std::string>;

// The text itself, empty for none.
inline std::string_view TextOf(const SharedText& text) {
    return text ? std::string_view(*text) : std::string_view();
}

// The text itself for the readers that take a string, empty for none.
inline const std::string& StringOf(const SharedText& text) {
    static const std::string none;
    return text ? *text : none;
}

// A text of its own, for a holder that has no pool to share it from.
inline SharedText MakeText(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

// Hands out one copy of each text to every holder that asks for it: thousands of processes run
// the same few programs, and a table of them keeps each path once. The pool itself holds no copy:
// it finds a text by its hash among those still held. A text lives as long as its last holder;
// the pool forgets the texts nobody holds any longer whenever it has grown to twice the size it
// had after it last did so.
class SharedTexts {
public:
    SharedText Share(std::string_view text);
    // The texts the pool knows, held or not.
    std::size_t Size() const { return texts_.size(); }

private:
    std::unordered_multimap<std::size_t, std::weak_ptr<const std::string>> texts_;
    std::size_t sweepAt_ = 64;
};

}  // namespace korvane
