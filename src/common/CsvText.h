#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Fields of every CSV file are separated by this.
inline constexpr std::string_view CsvSeparator = ";";

// A text from outside (a process name or path) made safe as one CSV field: made fit for one line
// by LineText (a line break would start a false record), and, when it holds the separator or a
// double quote, quoted the standard way: in double quotes, each inner quote doubled.
std::string CsvField(std::string_view text);
// The same, appended to out without a temporary, for the writers that build long texts.
void AppendCsvField(std::string& out, std::string_view text);

// The fields of one CSV line without its line end, reading quoted fields back to their text. At
// most maxFields come out: an unquoted last field takes the rest of the line as it stands, as lines
// written before fields were quoted hold a ";" unquoted in their last field.
std::vector<std::string> SplitCsvLine(std::string_view line, std::size_t maxFields);

}  // namespace korvane
