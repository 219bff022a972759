#include "platform/linux/PackageStatus.h"

namespace korvane {

namespace {

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Walks the lines of text, calling onLine with each, without its line end.
template <class OnLine>
void ForEachLine(std::string_view text, OnLine onLine) {
    // A text ending in '\n' gives no empty last line, because the loop ends once the rest is
    // empty.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!onLine(line)) return;
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

bool StartsField(std::string_view line, std::string_view name) {
    // Needs a ':' right after the name, so "Packages:" and indented continuation lines never
    // match, which keeps Summary to the first line of Description.
    return line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':';
}

// Splits at the first colon, so "Version: 1:2.3-4" keeps its epoch and gives "1:2.3-4".
std::string_view FieldValue(std::string_view line) { return Trim(line.substr(line.find(':') + 1)); }

// Collects the fields of one stanza at a time from the lines given to it.
class StanzaReader {
public:
    void Line(std::string_view line) {
        // Lines from getline may still end in '\r'; ForEachLine has already dropped it from the
        // others.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A whitespace-only line also ends the stanza; a field repeated within one stanza keeps
        // its last value.
        if (Trim(line).empty()) {
            AddStanza();
        } else if (StartsField(line, "Package")) {
            package_ = FieldValue(line);
        } else if (StartsField(line, "Status")) {
            status_ = FieldValue(line);
        } else if (StartsField(line, "Maintainer")) {
            fields_.Maintainer = FieldValue(line);
        } else if (StartsField(line, "Description")) {
            fields_.Summary = FieldValue(line);
        } else if (StartsField(line, "Version")) {
            fields_.Version = FieldValue(line);
        } else if (StartsField(line, "Homepage")) {
            fields_.Homepage = FieldValue(line);
        }
    }

    std::unordered_map<std::string, PackageFields> Finish() {
        // The last stanza need not be followed by a blank line; with nothing pending, AddStanza
        // adds nothing.
        AddStanza();
        return std::move(packages_);
    }

private:
    // A package installed for two architectures keeps the fields of its first stanza.
    void AddStanza() {
        // A status of "install ok installed" passes and "deinstall ok config-files" does not;
        // emplace leaves a name that is already filed untouched.
        if (!package_.empty() && status_.ends_with(" installed")) packages_.emplace(package_, fields_);
        package_.clear();
        status_.clear();
        fields_ = PackageFields{};
    }

    std::string package_;
    std::string status_;
    PackageFields fields_;
    std::unordered_map<std::string, PackageFields> packages_;
};

}  // namespace

std::unordered_map<std::string, PackageFields> ParsePackageStatus(std::string_view text) {
    StanzaReader reader;
    ForEachLine(text, [&](std::string_view line) {
        reader.Line(line);
        return true;
    });
    return reader.Finish();
}

std::unordered_map<std::string, PackageFields> ParsePackageStatus(std::istream& in) {
    StanzaReader reader;
    for (std::string line; std::getline(in, line);) reader.Line(line);
    return reader.Finish();
}

std::string ParseCopyrightLine(std::string_view text) {
    bool machineReadable = false;
    bool first = true;
    bool valueOnNextLine = false;
    std::string copyright;
    ForEachLine(text, [&](std::string_view line) {
        if (first) {
            first = false;
            // A first line other than a Format field means free form, and returning false ends the
            // walk with an empty result.
            machineReadable = StartsField(line, "Format");
            return machineReadable;
        }
        if (valueOnNextLine) {
            copyright = Trim(line);
            return false;
        }
        if (StartsField(line, "Copyright")) {
            copyright = FieldValue(line);
            // An empty value makes the callback return true once more, so exactly the next line is
            // taken, trimmed; a blank line there gives an empty result.
            valueOnNextLine = copyright.empty();
            return valueOnNextLine;
        }
        return true;
    });
    return copyright;
}

}  // namespace korvane
