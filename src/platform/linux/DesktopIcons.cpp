#include "platform/linux/DesktopIcons.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "platform/linux/FileDescriptor.h"
#include "platform/linux/XdgLaunchers.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

// Carriage returns are trimmed too, so CRLF lines parse like LF ones.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// An unset or empty value falls back; empty fields are skipped. Example: "a::b" gives a, then b,
// and start <= size lets the last field, which has no colon after it, be taken.
std::vector<fs::path> SplitFolders(const char* value, const char* fallback) {
    const std::string text = value && *value ? value : fallback;
    std::vector<fs::path> folders;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(':', start), text.size());
        if (end > start) folders.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

// The longest desktop entry read; the keys that matter stand near its start.
constexpr std::size_t DesktopEntryLimitBytes = 64 * 1024;

// The picture formats an icon is looked for in, in order of preference.
constexpr const char* IconExtensions[] = {".png", ".svg", ".xpm"};

bool IsIconExtension(const fs::path& extension) {
    return std::ranges::any_of(IconExtensions, [&](const char* known) { return extension == known; });
}

// Whether path lies inside folder, compared as written: a "../" in an entry's text never leads out.
bool IsInside(const fs::path& path, const fs::path& folder) {
    // Example: /usr/share/icons/../../etc/x.png normalises to /usr/etc/x.png, which is
    // ../../etc/x.png relative to /usr/share/icons, so it is outside; "." is the folder itself and
    // an empty result means no relation.
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

}  // namespace

std::optional<std::string> ReadRegularFile(const fs::path& path, std::size_t maxBytes, bool prefixWillDo) {
    // Opened without blocking and examined before reading: a FIFO, a device (/dev/zero) or a socket
    // in place of the file is never read, and a file larger than the limit is not read whole.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // fstat is asked of the opened descriptor, so the file examined is the file read.
    struct stat status {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    if (!prefixWillDo && static_cast<std::uint64_t>(status.st_size) > maxBytes) return std::nullopt;
    // One byte past the limit shows whether the file holds more than maxBytes.
    std::string bytes(maxBytes + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t count = ::read(file.Get(), bytes.data() + got, bytes.size() - got);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        got += static_cast<std::size_t>(count);
    }
    // A file that grew past the limit since it was examined.
    if (got > maxBytes && !prefixWillDo) return std::nullopt;
    // With prefixWillDo a longer file is cut to its first maxBytes.
    bytes.resize(std::min(got, maxBytes));
    return bytes;
}

namespace {

std::string ReadDesktopEntry(const fs::path& path) {
    // An unreadable entry reads as empty text, which has no Icon, so Build skips it.
    return ReadRegularFile(path, DesktopEntryLimitBytes, true).value_or(std::string());
}

}  // namespace

// Only keys inside the [Desktop Entry] group count; a later key of the same name overwrites an
// earlier one, and localised keys such as Icon[xx] never match.
DesktopEntry ParseDesktopEntry(std::string_view text) {
    DesktopEntry entry;
    bool inMainGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // A last line without a newline is taken whole.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string value(Trim(line.substr(equals + 1)));
        if (key == "Exec") entry.Exec = value;
        if (key == "TryExec") entry.TryExec = value;
        if (key == "Icon") entry.Icon = value;
    }
    return entry;
}

DesktopIcons::DesktopIcons(std::vector<fs::path> dataFolders, std::vector<fs::path> searchPath)
    : dataFolders_(std::move(dataFolders)), searchPath_(std::move(searchPath)) {}

// The user's data folder comes first, then the system ones; Build keeps the first icon found, so
// this order decides which entry wins.
DesktopIcons DesktopIcons::FromEnvironment() {
    std::vector<fs::path> data;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home)
        data.emplace_back(home);
    else if (const char* user = std::getenv("HOME"); user && *user)
        data.push_back(fs::path(user) / ".local/share");
    for (auto& folder : SplitFolders(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share"))
        data.push_back(std::move(folder));
    return DesktopIcons(std::move(data), SplitFolders(std::getenv("PATH"), "/usr/local/bin:/usr/bin:/bin"));
}

// A program with a slash is canonicalised as written, a relative one against the working
// directory; a bare name is looked up in searchPath_ in order, the first regular file winning. Any
// failure gives an empty string, which Build skips.
std::string DesktopIcons::Resolve(const std::string& program) const {
    if (program.empty()) return {};
    std::error_code error;
    if (program.find('/') != std::string::npos) {
        const fs::path real = fs::canonical(program, error);
        return error ? std::string() : real.string();
    }
    for (const fs::path& folder : searchPath_) {
        const fs::path real = fs::canonical(folder / program, error);
        if (!error && fs::is_regular_file(real, error)) return real.string();
    }
    return {};
}

void DesktopIcons::Build() {
    for (const fs::path& folder : dataFolders_) {
        std::vector<fs::path> entries;
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder / "applications", error), end; !error && it != end;
             it.increment(error))
            if (it->path().extension() == ".desktop") entries.push_back(it->path());
        // Sorting makes the first entry within a folder independent of the directory's listing
        // order; an iteration error ends that folder quietly.
        std::sort(entries.begin(), entries.end());
        for (const fs::path& file : entries) {
            const DesktopEntry entry = ParseDesktopEntry(ReadDesktopEntry(file));
            if (entry.Icon.empty()) continue;
            // An Exec with no program gives an empty path, which Resolve turns into nothing;
            // TryExec and the started program both map to the same icon.
            const std::string started = ExecProgram(entry.Exec).value_or(fs::path()).string();
            for (const std::string& program : {entry.TryExec, started}) {
                // The first entry of the most important folder keeps the program.
                if (const std::string real = Resolve(program); !real.empty())
                    iconByProgram_.emplace(real, entry.Icon);
            }
        }
    }
}

std::vector<fs::path> DesktopIcons::IconFolders() const {
    std::vector<fs::path> folders;
    for (const fs::path& folder : dataFolders_) {
        folders.push_back(folder / "icons");
        folders.push_back(folder / "pixmaps");
    }
    return folders;
}

std::vector<fs::path> DesktopIcons::IconCandidates(const std::string& icon) const {
    const fs::path named(icon);
    if (named.is_absolute()) {
        // An absolute icon is taken only from inside the icon folders and in a picture format.
        const bool inside =
            std::ranges::any_of(IconFolders(), [&](const fs::path& f) { return IsInside(named, f); });
        if (inside && IsIconExtension(named.extension())) return {named.lexically_normal()};
        return {};
    }
    // A theme name is a plain file name: one with a folder in it ("../../x.png") names nothing.
    if (icon.empty() || icon.find('/') != std::string::npos || icon == "." || icon == "..") return {};
    // A theme name written with a picture extension loses it and is then tried in every format;
    // "org.example.App" keeps its whole name, since ".App" is no picture extension.
    const std::string name = IsIconExtension(named.extension()) ? named.stem().string() : icon;
    static constexpr const char* Sizes[] = {"48x48",   "32x32", "64x64", "128x128",
                                            "256x256", "24x24", "22x22", "16x16"};
    std::vector<fs::path> candidates;
    // The format is the outer loop, so every .png place, in every folder and size, is tried before
    // any .svg; 48x48 comes first among the sizes.
    for (const char* extension : IconExtensions) {
        for (const fs::path& folder : dataFolders_) {
            for (const char* size : Sizes)
                candidates.push_back(folder / "icons/hicolor" / size / "apps" / (name + extension));
            candidates.push_back(folder / "icons/hicolor/scalable/apps" / (name + extension));
        }
        for (const fs::path& folder : dataFolders_)
            candidates.push_back(folder / "pixmaps" / (name + extension));
    }
    return candidates;
}

Result<std::string> DesktopIcons::IconOf(const fs::path& executable) {
    // Build runs once, even with callers on several threads; entries added after the first call
    // are not seen.
    std::call_once(built_, [this] { Build(); });
    std::error_code error;
    const fs::path real = fs::canonical(executable, error);
    // Entries are stored canonical; an executable that cannot be canonicalised is looked up as
    // given.
    const auto found = iconByProgram_.find(error ? executable.string() : real.string());
    if (found == iconByProgram_.end())
        return Result<std::string>::Failure("No desktop entry starts this executable");
    for (const fs::path& candidate : IconCandidates(found->second)) {
        if (!fs::exists(candidate, error)) continue;
        // A candidate that is not a regular file, cannot be read or is larger than
        // IconFileLimitBytes is passed over for the next one.
        if (std::optional<std::string> picture = ReadRegularFile(candidate, IconFileLimitBytes, false))
            return std::move(*picture);
    }
    return Result<std::string>::Failure("The icon of the desktop entry has no picture that can be read");
}

}  // namespace korvane
