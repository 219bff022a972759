#include "platform/linux/DesktopIcons.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/linux/XdgLaunchers.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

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

std::string ReadSmall(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text(64 * 1024, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

}  // namespace

DesktopEntry ParseDesktopEntry(std::string_view text) {
    DesktopEntry entry;
    bool inMainGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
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
        std::sort(entries.begin(), entries.end());
        for (const fs::path& file : entries) {
            const DesktopEntry entry = ParseDesktopEntry(ReadSmall(file));
            if (entry.Icon.empty()) continue;
            const std::string started = ExecProgram(entry.Exec).value_or(fs::path()).string();
            for (const std::string& program : {entry.TryExec, started}) {
                // The first entry of the most important folder keeps the program.
                if (const std::string real = Resolve(program); !real.empty())
                    iconByProgram_.emplace(real, entry.Icon);
            }
        }
    }
}

std::string DesktopIcons::FindPng(const std::string& icon) const {
    std::error_code error;
    if (fs::path(icon).is_absolute())
        return fs::path(icon).extension() == ".png" && fs::exists(icon, error) ? icon : "";
    const std::string name = fs::path(icon).extension() == ".png" ? fs::path(icon).stem().string() : icon;
    static constexpr const char* Sizes[] = {"48x48",   "32x32", "64x64", "128x128",
                                            "256x256", "24x24", "22x22", "16x16"};
    for (const fs::path& folder : dataFolders_)
        for (const char* size : Sizes)
            if (const fs::path png = folder / "icons/hicolor" / size / "apps" / (name + ".png");
                fs::exists(png, error))
                return png.string();
    for (const fs::path& folder : dataFolders_)
        if (const fs::path png = folder / "pixmaps" / (name + ".png"); fs::exists(png, error))
            return png.string();
    return {};
}

Result<std::string> DesktopIcons::IconOf(const fs::path& executable) {
    std::call_once(built_, [this] { Build(); });
    std::error_code error;
    const fs::path real = fs::canonical(executable, error);
    const auto found = iconByProgram_.find(error ? executable.string() : real.string());
    if (found == iconByProgram_.end())
        return Result<std::string>::Failure("No desktop entry starts this executable");
    const std::string png = FindPng(found->second);
    if (png.empty()) return Result<std::string>::Failure("The icon of the desktop entry has no PNG picture");
    std::ifstream in(png, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace korvane
