#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// The longest command line a list cell shows before it is cut; the whole text goes into its hint.
inline constexpr std::size_t CommandLineCellMaxBytes = 250;

// A command line as the system keeps it (each argument ended by a NUL) as one line of text: the
// arguments joined by single spaces, made one line by LineText. A process that
// rewrote its command line without NULs keeps its text; the NULs that pad its end are dropped.
std::string CommandLineText(std::string_view raw);

}  // namespace korvane
