#include "views/TopListReader.h"

#include <fstream>
#include <istream>

#include "common/CsvText.h"
#include "processes/PathText.h"

namespace korvane {

namespace {

std::string_view WithoutLineEnd(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

std::array<std::string, TopListFieldCount> SplitTopListLine(std::string_view line) {
    std::array<std::string, TopListFieldCount> fields;
    for (int i = 0; i < TopListFieldCount - 1; ++i) {
        const std::size_t separator = line.find(CsvSeparator);
        fields[i] = std::string(line.substr(0, separator));
        if (separator == std::string_view::npos) return fields;
        line.remove_prefix(separator + CsvSeparator.size());
    }
    fields[TopListFieldCount - 1] = std::string(line);
    return fields;
}

std::optional<std::string> TopListFilePath(const TopListRow& row) {
    return FilePathOf(row.Fields[TopListPathField]);
}

std::string TopListFilePanelText(const std::filesystem::path& file) { return "File: " + file.filename().string(); }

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

    // Read to the true end, which may have moved on since the size was taken.
    in.clear();
    in.seekg(static_cast<std::streamoff>(committedBytes_));
    std::string appended;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        appended.append(buffer, static_cast<std::size_t>(in.gcount()));

    const auto addRow = [this](std::string_view line) {
        rows_.push_back({static_cast<int>(rows_.size()) + 1, SplitTopListLine(WithoutLineEnd(line))});
    };
    std::string_view rest = appended;
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        const std::string_view line = rest.substr(0, end + 1);
        // The first line of the file is the header.
        if (committedBytes_ > 0) addRow(line.substr(0, end));
        committedBytes_ += line.size();
        lastCommittedLine_ = std::string(line);
        rest.remove_prefix(line.size());
    }
    if (!rest.empty() && committedBytes_ > 0) {
        addRow(rest);
        lastRowProvisional_ = true;
    }
    return true;
}

}  // namespace korvane
