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
    return line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':';
}

std::string_view FieldValue(std::string_view line) { return Trim(line.substr(line.find(':') + 1)); }

struct Stanza {
    std::string Package;
    std::string Status;
    PackageFields Fields;

    // A package installed for two architectures keeps the fields of its first stanza.
    void AddTo(std::unordered_map<std::string, PackageFields>& packages) {
        if (!Package.empty() && Status.ends_with(" installed")) packages.emplace(Package, Fields);
        *this = Stanza{};
    }
};

}  // namespace

std::unordered_map<std::string, PackageFields> ParsePackageStatus(std::string_view text) {
    std::unordered_map<std::string, PackageFields> packages;
    Stanza stanza;
    ForEachLine(text, [&](std::string_view line) {
        if (Trim(line).empty()) {
            stanza.AddTo(packages);
        } else if (StartsField(line, "Package")) {
            stanza.Package = FieldValue(line);
        } else if (StartsField(line, "Status")) {
            stanza.Status = FieldValue(line);
        } else if (StartsField(line, "Maintainer")) {
            stanza.Fields.Maintainer = FieldValue(line);
        } else if (StartsField(line, "Description")) {
            stanza.Fields.Summary = FieldValue(line);
        } else if (StartsField(line, "Version")) {
            stanza.Fields.Version = FieldValue(line);
        } else if (StartsField(line, "Homepage")) {
            stanza.Fields.Homepage = FieldValue(line);
        }
        return true;
    });
    stanza.AddTo(packages);
    return packages;
}

std::string ParseCopyrightLine(std::string_view text) {
    bool machineReadable = false;
    bool first = true;
    bool valueOnNextLine = false;
    std::string copyright;
    ForEachLine(text, [&](std::string_view line) {
        if (first) {
            first = false;
            machineReadable = StartsField(line, "Format");
            return machineReadable;
        }
        if (valueOnNextLine) {
            copyright = Trim(line);
            return false;
        }
        if (StartsField(line, "Copyright")) {
            copyright = FieldValue(line);
            valueOnNextLine = copyright.empty();
            return valueOnNextLine;
        }
        return true;
    });
    return copyright;
}

}  // namespace korvane
