/*
 * Maps a start-up draw of 0..99 to an optional invitation to open one of the product's pages.
 */
#include "monitor/StartupQuestions.h"

#include "ui/ProductPages.h"

namespace korvane {

std::optional<Invitation> InvitationFor(int r) {
    // Only the 90s, 70s and 60s give an invitation. For example, 75 picks the second page, while
    // 85 and 10 give none.
    if (r >= 90 && r <= 99)
        return Invitation{"Would you like to visit the Official page of Korvane to check newer version?",
                          ProductPages::Home};
    if (r >= 70 && r <= 79)
        return Invitation{"Would you like to visit the Twitter page of Korvane for updated info?",
                          ProductPages::Twitter};
    if (r >= 60 && r <= 69)
        return Invitation{"Would you like to visit the Facebook page of Korvane for updated info?",
                          ProductPages::Facebook};
    return std::nullopt;
}

}  // namespace korvane
