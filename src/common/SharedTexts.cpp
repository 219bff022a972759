/*
 * Pools strings by hash through weak references, so equal texts share one allocation for as long
 * as any holder keeps it.
 */
#include "common/SharedTexts.h"

#include <algorithm>
#include <functional>

namespace korvane {

SharedText SharedTexts::Share(std::string_view text) {
    const std::size_t hash = std::hash<std::string_view>{}(text);
    const auto [first, last] = texts_.equal_range(hash);
    auto unheld = last;
    for (auto it = first; it != last; ++it) {
        if (SharedText held = it->second.lock()) {
            // Different texts can have the same hash, so the held text is compared before it is
            // handed out.
            if (*held == text) return held;
        } else {
            unheld = it;
        }
    }
    auto made = std::make_shared<const std::string>(text);
    // The place of a text nobody holds is taken again before the pool grows.
    if (unheld != last) {
        unheld->second = made;
        return made;
    }
    if (texts_.size() >= sweepAt_) {
        std::erase_if(texts_, [](const auto& entry) { return entry.second.expired(); });
        // The next sweep waits until the pool doubles, and at least 64 entries, so sweeps stay
        // rare.
        sweepAt_ = std::max<std::size_t>(64, 2 * texts_.size());
    }
    texts_.emplace(hash, made);
    return made;
}

}  // namespace korvane
