/*
 * Finds the user's autostart and desktop folders by the XDG rules, then reads and writes desktop
 * entry files there: an autostart entry for login and a launcher on the desktop. EntryText builds
 * the files with the Desktop Entry string escapes and the Exec quoting of DesktopEntryExec.
 * EntryValue and ExecProgram read them back, so AutorunEntryExists recognises an entry that
 * CreateAutorunEntry wrote for the same program. Each write goes through WriteFileAtomic after its
 * target folder has been created.
 */
#include "platform/linux/XdgLaunchers.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "common/AsciiCase.h"
#include "common/TextFile.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

fs::path Home() {
    // An unset or empty HOME falls back to "/", giving /.config and /Desktop.
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? fs::path(home) : fs::path("/");
}

fs::path ConfigHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The rules ignore a relative XDG_CONFIG_HOME.
    if (config != nullptr && *config == '/') return fs::path(config);
    return Home() / ".config";
}

// The escapes of a string value: backslash, line break, tab and carriage return.
std::string EscapeString(std::string_view text) {
    // Every character other than the four passes unchanged, so a name "a<TAB>b" is written as
    // a\tb.
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string UnescapeString(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                out += text[i];
        }
    }
    return out;
}

// The keys of the [Desktop Entry] group, values unescaped.
std::optional<std::string> EntryValue(std::string_view text, std::string_view key) {
    bool inGroup = false;
    for (const std::string& line : SplitLines(text)) {
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.starts_with('[')) {
            // Any group heading switches the state, so keys of other groups are ignored until
            // [Desktop Entry] appears again.
            inGroup = trimmed == "[Desktop Entry]";
            continue;
        }
        if (!inGroup || trimmed.starts_with('#')) continue;
        const std::size_t equals = trimmed.find('=');
        // Keys compare exactly, so Name[de] does not match Name. The first matching line wins and
        // later duplicates are ignored.
        if (equals == std::string_view::npos || TrimBlanks(trimmed.substr(0, equals)) != key) continue;
        return UnescapeString(TrimBlanks(trimmed.substr(equals + 1)));
    }
    return std::nullopt;
}

std::string EntryText(const std::string& name, const fs::path& program, const fs::path& folder) {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += "Name=" + EscapeString(name) + "\n";
    text += "Comment=Desktop system monitor\n";
    // Exec carries its own quoting and escaping, so it is not passed through EscapeString here the
    // way Path and Icon are.
    text += "Exec=" + DesktopEntryExec(program) + "\n";
    text += "Path=" + EscapeString(folder.string()) + "\n";
    text += "Icon=" + EscapeString((folder / "pic" / "gauge.bmp").string()) + "\n";
    text += "Terminal=false\n";
    text += "Categories=System;Monitor;\n";
    return text;
}

fs::path EntryFile(const fs::path& folder, const std::string& name) { return folder / (name + ".desktop"); }

Status CreateFolder(const fs::path& folder) {
    std::error_code error;
    // create_directories reports no error for a folder that already exists, so later calls succeed
    // too.
    fs::create_directories(folder, error);
    if (error) return Status::Failure(folder.string() + ": " + error.message());
    return Status::Success();
}

}  // namespace

std::optional<fs::path> ParseDesktopFolder(std::string_view userDirs, const fs::path& home) {
    for (const std::string& line : SplitLines(userDirs)) {
        std::string_view trimmed = TrimBlanks(line);
        // Only the first XDG_DESKTOP_DIR line counts; if it is malformed, later ones are not
        // looked at.
        if (!trimmed.starts_with("XDG_DESKTOP_DIR=")) continue;
        trimmed.remove_prefix(std::strlen("XDG_DESKTOP_DIR="));
        if (trimmed.size() < 2 || trimmed.front() != '"' || trimmed.back() != '"') return std::nullopt;
        std::string value = UnescapeString(trimmed.substr(1, trimmed.size() - 2));
        // Example: "$HOME/Desktop" leaves "/Desktop", whose relative_path "Desktop" is joined to
        // home. Any other value must be absolute.
        if (value.starts_with("$HOME")) return home / fs::path(value.substr(5)).relative_path();
        if (value.starts_with('/')) return fs::path(value);
        return std::nullopt;
    }
    return std::nullopt;
}

XdgFolders XdgFoldersOfUser() {
    const fs::path home = Home();
    const fs::path config = ConfigHome();
    fs::path desktop = home / "Desktop";
    // A missing or unreadable user-dirs.dirs keeps ~/Desktop.
    if (const auto text = ReadFileBytes(config / "user-dirs.dirs")) {
        // A desktop folder set to the home folder itself means the user has no desktop folder.
        if (const auto folder = ParseDesktopFolder(*text, home); folder && *folder != home) desktop = *folder;
    }
    return {config / "autostart", desktop};
}

std::string DesktopEntryExec(const fs::path& program) {
    // Always quoted: inside the quotes ", `, $ and \ take a backslash, and % is doubled so it is no
    // field code. The string escapes come on top, so a backslash in the path ends up as four.
    std::string quoted = "\"";
    for (const char c : program.string()) {
        // Example: /opt/my$app/run%1 becomes "/opt/my\$app/run%%1" in quotes, then
        // "/opt/my\\$app/run%%1" once EscapeString doubles the backslash.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return EscapeString(quoted);
}

std::optional<fs::path> ExecProgram(std::string_view execValue) {
    // The string escapes are undone first, reversing the last step of DesktopEntryExec.
    const std::string exec = UnescapeString(TrimBlanks(execValue));
    std::string program;
    std::size_t i = 0;
    if (exec.starts_with('"')) {
        // Inside quotes a backslash takes the next character literally. The loop stops at the
        // first unescaped quote, so any arguments after it are ignored.
        for (i = 1; i < exec.size() && exec[i] != '"'; ++i) {
            if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
            program += exec[i];
        }
        if (i == exec.size()) return std::nullopt;  // no closing quote
    } else {
        // An unquoted value runs up to the first space, or is taken whole when it has none.
        program = exec.substr(0, exec.find(' '));
    }
    std::string unescaped;
    for (std::size_t k = 0; k < program.size(); ++k) {
        unescaped += program[k];
        // A doubled %% collapses to one %, while a single % is kept as it is.
        if (program[k] == '%' && k + 1 < program.size() && program[k + 1] == '%') ++k;
    }
    if (unescaped.empty()) return std::nullopt;
    return fs::path(unescaped);
}

Status XdgLaunchers::CreateAutorunEntry(const std::string& name, const fs::path& program) {
    // The autostart folder may not exist yet, so it is created before the write. The entry's Path
    // is the program's own folder.
    if (Status created = CreateFolder(folders_.Autostart); !created) return created;
    return WriteFileAtomic(EntryFile(folders_.Autostart, name),
                           EntryText(name, program, program.parent_path()));
}

Status XdgLaunchers::RemoveAutorunEntry(const std::string& name) {
    const fs::path file = EntryFile(folders_.Autostart, name);
    std::error_code error;
    // fs::remove reports no error for a missing file, so removing an absent entry succeeds.
    fs::remove(file, error);
    if (error) return Status::Failure(file.string() + ": " + error.message());
    return Status::Success();
}

bool XdgLaunchers::AutorunEntryExists(const std::string& name, const fs::path& program) const {
    const auto text = ReadFileBytes(EntryFile(folders_.Autostart, name));
    if (!text) return false;
    // Hidden=true, in any letter case, marks the entry as deleted for the desktop, so it counts as
    // absent here.
    if (const auto hidden = EntryValue(*text, "Hidden"); hidden && EqualsIgnoreAsciiCase(*hidden, "true")) {
        return false;
    }
    const auto exec = EntryValue(*text, "Exec");
    const auto started = exec ? ExecProgram(*exec) : std::nullopt;
    // The path must equal program as fs::path compares them, so an entry that starts another copy
    // of the program does not count.
    return started && *started == program;
}

Result<ShortcutChange> XdgLaunchers::EnsureDesktopShortcut(const std::string& name, const fs::path& target,
                                                           bool wanted) {
    const fs::path file = EntryFile(folders_.Desktop, name);
    std::error_code error;
    // symlink_status is used rather than status, so a link pointing nowhere still counts as
    // present.
    const bool present = fs::exists(fs::symlink_status(file, error));
    if (!wanted) {
        if (!present) return ShortcutChange::Unchanged;
        if (!fs::remove(file, error) || error)
            return Result<ShortcutChange>::Failure(file.string() + ": " + error.message());
        return ShortcutChange::Removed;
    }
    // An existing launcher is kept whatever it contains, even one for another target.
    if (present) return ShortcutChange::Unchanged;
    if (Status created = CreateFolder(folders_.Desktop); !created)
        return Result<ShortcutChange>::Failure(created.Error);
    // The file is written before chmod, which needs it to exist. A failed chmod leaves the written
    // launcher in place and reports failure.
    if (Status written = WriteFileAtomic(file, EntryText(name, target, target.parent_path())); !written)
        return Result<ShortcutChange>::Failure(written.Error);
    // Desktops start only launchers that are executable.
    if (::chmod(file.c_str(), 0755) != 0)
        return Result<ShortcutChange>::Failure(file.string() + ": " + std::strerror(errno));
    return ShortcutChange::Created;
}

// Fixed texts describing this platform's autostart entry and desktop launcher; none of them depend
// on folders_.
AutorunTexts XdgLaunchers::Wording() {
    return {
        .EntryHint = "Starts at login through the desktop's autostart entry",
        .ValueHint = "Starts at login through the desktop's autostart entry",
        .NoEntryHint = "Set to start at login, but the desktop's autostart entry is missing",
        .RunAtStartupHint =
            "Starts Korvane when you log in to the desktop, through an entry in the "
            "autostart folder of your desktop settings",
        .LinkHint =
            "Automatically keeps a Korvane launcher on your desktop. It starts Korvane as you, "
            "without administrator rights.",
        .LinkCreated = "A shortcut has been auto created on your Desktop!",
        .CreateFailed = "Could not set Auto start: the desktop's autostart entry could not be written!",
        .RemoveFailed =
            "Could not unregister Auto start: the desktop's autostart entry could not be removed!",
    };
}

}  // namespace korvane
