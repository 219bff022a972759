// The day's TopList CSV as the top-process window reads it, and the CSV field writer and reader
// as a pair.
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "common/CsvText.h"
#include "common/LineText.h"
#include "views/TopListReader.h"

using namespace korvane;

namespace {

// The input cut at each 0x1F into fields: written as one CSV line and split again, each field comes
// back as one line of valid UTF-8 would hold it, which is exactly itself when it was one already.
void RequireCsvRoundTrip(std::string_view bytes) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\x1f') {
            fields.emplace_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line += CsvSeparator;
        AppendCsvField(line, fields[i]);
    }
    fuzz::Require(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
    const std::vector<std::string> split = SplitCsvLine(line, fields.size());
    fuzz::Require(split.size() == fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) fuzz::Require(split[i] == LineText(fields[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzFolder folder;
    const std::string_view bytes = fuzz::Bytes(data, size);
    RequireCsvRoundTrip(bytes);

    const auto file = folder.Write("csv/TopList_20260101.csv", bytes);
    TopListReader reader;
    if (reader.Load(file)) {
        for (const TopListRow& row : reader.Rows())
            for (const std::string& cell : row.Fields) fuzz::Require(cell.size() <= TopListCellMaxBytes + 3);
        // A second load of the unchanged file gives the same rows.
        const std::vector<TopListRow> first = reader.Rows();
        fuzz::Require(reader.Load(file) && reader.Rows() == first);
    }
    return 0;
}
