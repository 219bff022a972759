#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Fields of every CSV file are separated by this.
inline constexpr std::string_view CsvSeparator = ";";

// A text from outside (a process name or path) made safe as one CSV field: a line break inside
// it would start a false record, so CR and LF become spaces. A ";" stays, as the readers expect.
inline std::string CsvField(std::string_view text) {
    std::string field(text);
    for (char& c : field) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return field;
}

}  // namespace korvane
