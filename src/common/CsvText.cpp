/*
 * Writes and reads the semicolon-separated fields of the program's CSV files. AppendCsvField
 * passes a text through LineText and quotes it only when it holds a separator or a quote;
 * SplitCsvLine undoes that quoting and caps the field count, so a last field written unquoted
 * comes back whole.
 */
#include "common/CsvText.h"

#include "common/LineText.h"

namespace korvane {

void AppendCsvField(std::string& out, std::string_view text) {
    if (text.find_first_of(";\"") == std::string_view::npos) {
        AppendLineText(out, text);
        return;
    }
    out += '"';
    for (const char c : LineText(text)) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string CsvField(std::string_view text) {
    std::string field;
    field.reserve(text.size());
    AppendCsvField(field, text);
    return field;
}

std::vector<std::string> SplitCsvLine(std::string_view line, std::size_t maxFields) {
    std::vector<std::string> fields;
    if (maxFields == 0) return fields;
    for (;;) {
        // The field is added before the text is looked at, so an empty line still gives one empty
        // field.
        std::string& field = fields.emplace_back();
        // The field that reaches maxFields takes the rest of the line, separators included:
        // maxFields 2 on "a;b;c" gives "a" and "b;c".
        const bool last = fields.size() == maxFields;
        if (line.starts_with('"')) {
            // A quoted field ends at a lone quote; "" stands for one quote. Whatever stands between
            // the closing quote and the next separator is kept, so a damaged field loses nothing.
            std::size_t at = 1;
            for (; at < line.size(); ++at) {
                if (line[at] != '"') {
                    field += line[at];
                } else if (at + 1 < line.size() && line[at + 1] == '"') {
                    field += '"';
                    ++at;
                } else {
                    // Steps past the closing quote; a quote never closed lets the field run to the
                    // end of the line.
                    ++at;
                    break;
                }
            }
            line.remove_prefix(at);
            const std::size_t separator = last ? std::string_view::npos : line.find(CsvSeparator);
            field += line.substr(0, separator);
            if (separator == std::string_view::npos) return fields;
            line.remove_prefix(separator + CsvSeparator.size());
            continue;
        }
        const std::size_t separator = last ? std::string_view::npos : line.find(CsvSeparator);
        field = line.substr(0, separator);
        if (separator == std::string_view::npos) return fields;
        line.remove_prefix(separator + CsvSeparator.size());
    }
}

}  // namespace korvane
