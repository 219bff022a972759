/*
 * Cuts a text at maxBytes, stepping back over UTF-8 continuation bytes, then appends "...".
 */
#include "common/TextCut.h"

namespace korvane {

void CutWithEllipsis(std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    text += "...";
}

}  // namespace korvane
