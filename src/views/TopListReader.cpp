#include "views/TopListReader.h"

#include <fstream>
#include <istream>

#include "common/CsvText.h"
#include "common/TextCut.h"
#include "common/Utf8Path.h"
#include "processes/PathText.h"

namespace korvane {

namespace {

// How much of the last line is kept to recognise the file by.
constexpr std::size_t LineTailBytes = 256;

// Of a line fed in pieces, keeps what SplitTopListLine needs to show it: the start of each field,
// long enough to be cut with "..." even when quoted, with the quotes of a cut field balanced. So a
// line of any length costs a few kilobytes, and every field after a huge one is still found.
class CompactLine {
public:
    void Add(std::string_view piece) {
        for (const char c : piece) Add(c);
    }
    // The kept text, without the line break.
    std::string Finish() {
        CloseCutField();
        std::string text = std::move(text_);
        if (text.ends_with('\r')) text.pop_back();
        *this = {};
        return text;
    }

private:
    // A quoted field doubles its quotes: this much of it still reads back to more than a cell.
    static constexpr std::size_t FieldKeptBytes = 2 * TopListCellMaxBytes + 3;

    void Add(char c) {
        if (c == CsvSeparator.front() && !inQuotes_ && field_ < TopListFieldCount - 1) {
            CloseCutField();
            text_ += c;
            ++field_;
            fieldBytes_ = 0;
            cut_ = keptInQuotes_ = false;
            return;
        }
        if (c == '"') inQuotes_ = !inQuotes_;
        if (++fieldBytes_ > FieldKeptBytes) {
            cut_ = true;
            return;
        }
        if (c == '"') keptInQuotes_ = !keptInQuotes_;
        text_ += c;
    }
    // A quoted field cut short loses its closing quote, which would make its reader run on into the
    // following fields.
    void CloseCutField() {
        if (cut_ && keptInQuotes_) text_ += '"';
        cut_ = keptInQuotes_ = false;
    }

    std::string text_;
    int field_ = 0;
    std::size_t fieldBytes_ = 0;
    bool inQuotes_ = false;
    bool keptInQuotes_ = false;
    bool cut_ = false;
};

}  // namespace

std::array<std::string, TopListFieldCount> SplitTopListLine(std::string_view line) {
    std::array<std::string, TopListFieldCount> fields;
    std::vector<std::string> read = SplitCsvLine(line, TopListFieldCount);
    for (std::size_t i = 0; i < read.size(); ++i) {
        fields[i] = std::move(read[i]);
        CutWithEllipsis(fields[i], TopListCellMaxBytes);
    }
    return fields;
}

std::optional<std::string> TopListFilePath(const TopListRow& row) {
    return FilePathOf(row.Fields[TopListPathField]);
}

std::string TopListFilePanelText(const std::filesystem::path& file) {
    return "File: " + Utf8FromPath(file.filename());
}

std::string TopProcCaption(std::size_t rows) {
    return "Korvane - Top Processes History [" + std::to_string(rows) + "] records";
}

void TopListReader::Restart(const std::filesystem::path& file) {
    file_ = file;
    committedBytes_ = 0;
    lastCommittedLine_.clear();
    lastRowProvisional_ = false;
    rows_.clear();
}

bool TopListReader::StillTheSameFile(std::istream& in, std::uint64_t size) const {
    if (size < committedBytes_) return false;
    if (committedBytes_ == 0) return true;
    std::string seen(lastCommittedLine_.size(), '\0');
    in.seekg(static_cast<std::streamoff>(committedBytes_ - lastCommittedLine_.size()));
    in.read(seen.data(), static_cast<std::streamsize>(seen.size()));
    return in && seen == lastCommittedLine_;
}

bool TopListReader::Load(const std::filesystem::path& file) {
    if (file != file_) Restart(file);
    std::error_code error;
    // A folder of the file's name opens as a stream on some systems but holds no lines.
    const bool regular = std::filesystem::is_regular_file(file, error);
    const std::uint64_t size = regular ? std::filesystem::file_size(file, error) : 0;
    std::ifstream in;
    if (regular && !error) in.open(file, std::ios::binary);
    if (!in.is_open()) {
        Restart(file);
        return false;
    }
    if (!StillTheSameFile(in, size)) Restart(file);
    if (lastRowProvisional_) {
        rows_.pop_back();
        lastRowProvisional_ = false;
    }

    // Read to the true end, which may have moved on since the size was taken, a block at a time:
    // of a line only its fields' starts and its end are kept, however long it is.
    in.clear();
    in.seekg(static_cast<std::streamoff>(committedBytes_));
    const auto addRow = [this](std::string_view line) {
        rows_.push_back({static_cast<int>(rows_.size()) + 1, SplitTopListLine(line)});
    };
    CompactLine start;
    std::string tail;
    std::uint64_t lineBytes = 0;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        std::string_view block(buffer, static_cast<std::size_t>(in.gcount()));
        while (!block.empty()) {
            const std::size_t end = block.find('\n');
            const std::string_view piece = block.substr(0, end == std::string_view::npos ? end : end + 1);
            block.remove_prefix(piece.size());
            start.Add(end == std::string_view::npos ? piece : piece.substr(0, end));
            tail.append(piece.size() > LineTailBytes ? piece.substr(piece.size() - LineTailBytes) : piece);
            if (tail.size() > LineTailBytes) tail.erase(0, tail.size() - LineTailBytes);
            lineBytes += piece.size();
            if (end == std::string_view::npos) break;
            // The first line of the file is the header.
            const std::string kept = start.Finish();
            if (committedBytes_ > 0) addRow(kept);
            committedBytes_ += lineBytes;
            lastCommittedLine_ = std::move(tail);
            tail.clear();
            lineBytes = 0;
        }
    }
    if (lineBytes > 0 && committedBytes_ > 0) {
        addRow(start.Finish());
        lastRowProvisional_ = true;
    }
    return true;
}

}  // namespace korvane
