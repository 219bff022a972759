#pragma once

#include <optional>
#include <string>

namespace korvane {

struct Invitation {
    const char* Question;
    const char* Page;
};

// The invitation asked at start for a draw r of Random(100), if any.
std::optional<Invitation> InvitationFor(int r);

}  // namespace korvane
