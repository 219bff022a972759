#include "common/SharedTexts.h"

#include <algorithm>

namespace korvane {

SharedText SharedTexts::Share(std::string_view text) {
    const auto found = texts_.find(text);
    if (found != texts_.end()) {
        if (SharedText held = found->second.lock()) return held;
        auto made = std::make_shared<const std::string>(text);
        found->second = made;
        return made;
    }
    if (texts_.size() >= sweepAt_) {
        std::erase_if(texts_, [](const auto& entry) { return entry.second.expired(); });
        sweepAt_ = std::max<std::size_t>(64, 2 * texts_.size());
    }
    auto made = std::make_shared<const std::string>(text);
    texts_.emplace(std::string(text), made);
    return made;
}

}  // namespace korvane
