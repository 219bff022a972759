/*
 * Drops the NULs that pad the end of a raw command line and hands the rest to LineText.
 */
#include "processes/CommandLineText.h"

#include "common/LineText.h"

namespace korvane {

std::string CommandLineText(std::string_view raw) {
    while (!raw.empty() && raw.back() == '\0') raw.remove_suffix(1);
    return LineText(raw);
}

}  // namespace korvane
