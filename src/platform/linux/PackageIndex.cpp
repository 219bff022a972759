#include "platform/linux/PackageIndex.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace korvane {

namespace {

// FNV-1a: simple, stable across runs, and spreads paths well.
std::uint64_t PathHash(std::string_view path) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : path) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string PackageName(const std::filesystem::path& listFile) {
    const std::string stem = listFile.stem().string();
    return stem.substr(0, stem.find(':'));
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The head of a file, enough for the header of a copyright file however long its licence texts are.
std::string ReadFileHead(const std::filesystem::path& path) {
    constexpr std::size_t HeadBytes = 16 * 1024;
    std::string head(HeadBytes, '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

}  // namespace

PackageIndex::PackageIndex(std::filesystem::path packageListFolder, std::filesystem::path rootFolder)
    : packageListFolder_(std::move(packageListFolder)),
      rootFolder_(std::move(rootFolder)),
      statusFile_(packageListFolder_.parent_path() / "status") {}

PackageIndex::Stamp PackageIndex::StatusStamp() const {
    struct stat status {};
    if (::stat(statusFile_.c_str(), &status) != 0) return std::nullopt;
    const std::int64_t modifiedNs =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return std::pair{static_cast<std::uintmax_t>(status.st_size), modifiedNs};
}

void PackageIndex::Refresh() {
    Stamp stamp = StatusStamp();
    if (built_ && stamp == builtFrom_) return;
    packages_.clear();
    entries_.clear();
    rootLinks_.clear();
    copyrights_.clear();
    Build();
    fields_ = stamp ? ParsePackageStatus(ReadWholeFile(statusFile_)) : decltype(fields_){};
    builtFrom_ = stamp;
    built_ = true;
}

void PackageIndex::Build() {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(rootFolder_, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code linkError;
        if (!entry->is_symlink(linkError)) continue;
        const auto target = std::filesystem::read_symlink(entry->path(), linkError);
        if (linkError) continue;
        const std::string link = "/" + entry->path().filename().string();
        const std::string real = (std::filesystem::path("/") / target).lexically_normal().string();
        if (real != "/" && real != link) rootLinks_.emplace_back(link, real);
    }

    std::vector<std::filesystem::path> lists;
    error.clear();
    for (std::filesystem::directory_iterator entry(packageListFolder_, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() == ".list") lists.push_back(entry->path());
    }
    std::sort(lists.begin(), lists.end());
    for (const auto& list : lists) {
        std::ifstream in(list, std::ios::binary);
        if (!in) continue;
        const std::string name = PackageName(list);
        auto known = std::find(packages_.begin(), packages_.end(), name);
        if (known == packages_.end()) known = packages_.insert(packages_.end(), name);
        const auto number = static_cast<std::uint32_t>(known - packages_.begin());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) entries_.emplace_back(PathHash(line), number);
        }
    }
    std::sort(entries_.begin(), entries_.end());
    entries_.erase(std::unique(entries_.begin(), entries_.end()), entries_.end());
    entries_.shrink_to_fit();
}

std::vector<std::string> PackageIndex::Spellings(const std::string& path) const {
    std::vector<std::string> spellings{path};
    for (const auto& [link, real] : rootLinks_) {
        if (path.starts_with(real + "/")) spellings.push_back(link + path.substr(real.size()));
        if (path.starts_with(link + "/")) spellings.push_back(real + path.substr(link.size()));
    }
    return spellings;
}

std::vector<std::string> PackageIndex::PackagesOf(const std::string& path) {
    const std::lock_guard lock(mutex_);
    Refresh();
    std::vector<std::uint32_t> numbers;
    for (const std::string& spelling : Spellings(path)) {
        const std::uint64_t hash = PathHash(spelling);
        auto it = std::lower_bound(entries_.begin(), entries_.end(),
                                   std::pair<std::uint64_t, std::uint32_t>{hash, 0});
        for (; it != entries_.end() && it->first == hash; ++it) numbers.push_back(it->second);
    }
    std::vector<std::string> names;
    for (const std::uint32_t number : numbers) names.push_back(packages_[number]);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::optional<PackageFields> PackageIndex::FieldsOf(const std::string& package) {
    const std::lock_guard lock(mutex_);
    Refresh();
    const auto found = fields_.find(package);
    if (found == fields_.end()) return std::nullopt;
    return found->second;
}

std::string PackageIndex::CopyrightOf(const std::string& package) {
    const std::lock_guard lock(mutex_);
    Refresh();
    const auto known = copyrights_.find(package);
    if (known != copyrights_.end()) return known->second;
    // A package name never holds a folder separator; one that did must not lead out of the folder.
    std::string line;
    if (package.find('/') == std::string::npos && package != "." && package != "..")
        line = ParseCopyrightLine(ReadFileHead(rootFolder_ / "usr/share/doc" / package / "copyright"));
    copyrights_.emplace(package, line);
    return line;
}

}  // namespace korvane
