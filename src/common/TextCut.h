#pragma once

#include <cstddef>
#include <string>

namespace korvane {

// Cuts a text longer than maxBytes to at most maxBytes, at a character boundary so it never ends
// in half a UTF-8 character, and marks the cut with "...". A shorter text stays as it is.
void CutWithEllipsis(std::string& text, std::size_t maxBytes);

}  // namespace korvane
