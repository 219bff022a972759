#include "platform/linux/PackageIndex.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string_view>
#include <system_error>

namespace korvane {

namespace {

// An entry is a path's hash in the high bits and its package's number in the low ones, so the
// table is one sorted array of 8-byte numbers.
constexpr int PackageNumberBits = 20;
constexpr std::uint64_t PackageNumberMask = (std::uint64_t{1} << PackageNumberBits) - 1;

// FNV-1a: simple, stable across runs, and spreads paths well. The low bits are left free for the
// package number; the 44 kept make a wrong match between two paths practically impossible.
std::uint64_t PathHash(std::string_view path) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : path) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash & ~PackageNumberMask;
}

std::string PackageName(const std::filesystem::path& listFile) {
    const std::string stem = listFile.stem().string();
    return stem.substr(0, stem.find(':'));
}

// Whether a listed path names a file that no process can run as its image: a process's image is
// always an ELF file, and these endings mark documentation, headers, sources, scripts read by an
// interpreter and pictures. Leaving them out keeps the table to a fraction of the listed paths.
bool NeverAProgramImage(std::string_view path) {
    static constexpr std::string_view DataEndings[] = {
        ".gz",   ".xz",  ".bz2",  ".h",   ".hpp", ".py",    ".pyc",  ".pm",  ".pl",  ".rb",  ".js",
        ".json", ".xml", ".yaml", ".txt", ".md",  ".rst",   ".html", ".css", ".png", ".svg", ".jpg",
        ".xpm",  ".ico", ".mo",   ".po",  ".qm",  ".cmake", ".pc",   ".vim", ".inc", ".tag", ".page"};
    const std::string_view name = path.substr(path.rfind('/') + 1);
    for (const std::string_view ending : DataEndings)
        if (name.size() > ending.size() && name.ends_with(ending)) return true;
    return false;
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
    entries_ = {};
    rootLinks_.clear();
    copyrights_.clear();
    Build();
    std::ifstream status(statusFile_, std::ios::binary);
    fields_ = stamp ? ParsePackageStatus(status) : decltype(fields_){};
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
    std::uintmax_t listBytes = 0;
    error.clear();
    for (std::filesystem::directory_iterator entry(packageListFolder_, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() != ".list") continue;
        lists.push_back(entry->path());
        std::error_code sizeError;
        listBytes += entry->file_size(sizeError);
    }
    std::sort(lists.begin(), lists.end());
    // Every listed path takes at least two bytes of its file, so this many entries always fit. The
    // array never grows, so it is never copied; its pages that stay unused are never touched and
    // take no memory, and the index costs what it holds.
    entries_.reserve(static_cast<std::size_t>(listBytes / 2 + 1));
    for (const auto& list : lists) {
        std::ifstream in(list, std::ios::binary);
        if (!in) continue;
        const std::string name = PackageName(list);
        auto known = std::find(packages_.begin(), packages_.end(), name);
        if (known == packages_.end()) {
            // More packages than an entry can number is no system that exists; the rest go unlisted.
            if (packages_.size() > PackageNumberMask) continue;
            known = packages_.insert(packages_.end(), name);
        }
        const auto number = static_cast<std::uint64_t>(known - packages_.begin());
        std::string line;
        // A list file that grew since its size was taken is read only as far as the table holds.
        while (entries_.size() < entries_.capacity() && std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && !NeverAProgramImage(line)) entries_.push_back(PathHash(line) | number);
        }
    }
    std::sort(entries_.begin(), entries_.end());
    entries_.erase(std::unique(entries_.begin(), entries_.end()), entries_.end());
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
        auto it = std::lower_bound(entries_.begin(), entries_.end(), hash);
        for (; it != entries_.end() && (*it & ~PackageNumberMask) == hash; ++it)
            numbers.push_back(static_cast<std::uint32_t>(*it & PackageNumberMask));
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
