/*
 * Converts the settings record to and from settings.ini's positional lines through one table,
 * Fields, whose entry i describes line i: a member pointer plus how that line is parsed and
 * written. ParseSettingsLines starts from the defaults and applies each line through ApplyLine,
 * which keeps the default whenever the line cannot be used. SettingsLines writes each member back
 * through LineOf in the same order, so reordering the table changes the file's layout.
 * LoadSettingsFile reads the raw bytes, splitting and parsing them only when the file was read.
 * SettingsStore adds a hold, so that Load reports what it found and Save asks the hold before
 * writing.
 */
#include "settings/SettingsFile.h"

#include <array>
#include <charconv>
#include <string_view>
#include <variant>

#include "common/AsciiCase.h"
#include "common/TextFile.h"

namespace korvane {

namespace {

// A check-box line: any integer is accepted, and a nonzero value means checked.
struct FlagLine {
    bool Settings::*Member;
};
// An integer line that is applied only inside Min..Max inclusive; outside that range the default
// stays.
struct NumberLine {
    int Settings::*Member;
    int Min;
    int Max;
};
// A window position or a list index whose absence means "as the program places it".
struct OptionalNumberLine {
    std::optional<int> Settings::*Member;
    int Min;
    int Max;
};
enum class TextKind {
    Plain,      // trimmed
    Digits,     // trimmed, digits only, at most MaxDigits of them, empty allowed
    ImageName,  // applied as read, in lower case; a blank name cannot be used
};
// A text line; MaxDigits is read only for TextKind::Digits.
struct TextLine {
    std::string Settings::*Member;
    TextKind Kind = TextKind::Plain;
    std::size_t MaxDigits = 0;
};
using LineField = std::variant<FlagLine, NumberLine, OptionalNumberLine, TextLine>;

// Bounds the window coordinates to ±1,000,000 and the core index to 0..1,000,000.
constexpr int AnyPosition = 1'000'000;

// The lines in file order.
const std::array<LineField, SettingsLineCount> Fields{{
    OptionalNumberLine{&Settings::Left, -AnyPosition, AnyPosition},
    OptionalNumberLine{&Settings::Top, -AnyPosition, AnyPosition},
    FlagLine{&Settings::CheckBoxOnTop},
    FlagLine{&Settings::CheckBoxAnim},
    FlagLine{&Settings::CheckBoxMinMax},
    FlagLine{&Settings::CheckBoxDelta},
    FlagLine{&Settings::CheckBoxBackground},
    FlagLine{&Settings::CheckBoxRunAtStartup},
    FlagLine{&Settings::CheckBoxAutoExport},
    FlagLine{&Settings::CheckBoxAutoGen},
    FlagLine{&Settings::CheckBoxTPIndicator},
    FlagLine{&Settings::CheckBoxMemScan},
    FlagLine{&Settings::CheckBoxShowQuestions},
    NumberLine{&Settings::TrackBarVal, 1, 60},
    FlagLine{&Settings::CheckBoxCPULog},
    NumberLine{&Settings::ModComboCPULog, 0, 8},
    OptionalNumberLine{&Settings::MCCPUSelect, 0, AnyPosition},
    FlagLine{&Settings::TermsAccepted},
    FlagLine{&Settings::CheckBoxSounds},
    FlagLine{&Settings::CheckBoxLink},
    FlagLine{&Settings::CheckBoxUserSelected},
    TextLine{&Settings::ModEdit1, TextKind::ImageName},
    FlagLine{&Settings::CheckBoxAutoWarning},
    FlagLine{&Settings::CheckBoxNewPrDetected},
    FlagLine{&Settings::CheckBoxSysLoad},
    TextLine{&Settings::SuperEditValue, TextKind::Digits, 2},
    FlagLine{&Settings::CheckBoxPrCount},
    TextLine{&Settings::SuperEditValue2, TextKind::Digits, 3},
    FlagLine{&Settings::CheckBoxGraphAttach},
    TextLine{&Settings::ModEditRecipient},
    TextLine{&Settings::ModEditSender},
    TextLine{&Settings::ModEditSMTP},
    NumberLine{&Settings::MCPortSelect, 0, 2},
    FlagLine{&Settings::CheckBoxTLS},
    NumberLine{&Settings::MCSSLMethod, 0, 3},
    FlagLine{&Settings::CheckBoxCPUUsage},
    TextLine{&Settings::SuperEditValue3, TextKind::Digits, 2},
    FlagLine{&Settings::CheckBoxMenuVisible},
    FlagLine{&Settings::CheckBoxIndicators},
}};

// Trims blanks and drops one leading '+', which std::from_chars would refuse, then requires the
// digits to fill the whole text. " +7 " gives 7, while "7x", "+" and "++1" give nothing, as does a
// value beyond int's range.
std::optional<int> ParseNumber(std::string_view text) {
    text = TrimBlanks(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Example: TrackBarVal's line "0" is below its minimum 1, so nothing is returned and the default
// stays.
std::optional<int> ParseInRange(std::string_view text, int min, int max) {
    const std::optional<int> value = ParseNumber(text);
    if (!value || *value < min || *value > max) return std::nullopt;
    return value;
}

// Any byte below 0x20, or 0x7F, counts; bytes from 0x80 up, as in UTF-8 text, pass.
bool HasControlCharacters(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

// Refuses the whole line when the trimmed text holds a control character; after that, the kinds
// differ in what they accept and return.
std::optional<std::string> ParseText(std::string_view line, const TextLine& field) {
    const std::string_view trimmed = TrimBlanks(line);
    if (HasControlCharacters(trimmed)) return std::nullopt;
    switch (field.Kind) {
        case TextKind::Plain:
            return std::string(trimmed);
        case TextKind::Digits:
            // With MaxDigits 2: "90" is kept, "100" and "9a" are refused, and an empty line is
            // kept as empty text.
            if (trimmed.size() > field.MaxDigits) return std::nullopt;
            for (const char c : trimmed) {
                if (c < '0' || c > '9') return std::nullopt;
            }
            return std::string(trimmed);
        case TextKind::ImageName:
            // The blank check uses the trimmed text, while the stored name is the whole line
            // lower-cased.
            if (trimmed.empty()) return std::nullopt;
            return AsciiLower(line);
    }
    // Reached only for a value outside the three kinds.
    return std::nullopt;
}

// Sets the member from the line when the line can be used.
void ApplyLine(std::string_view line, const LineField& field, Settings& settings) {
    // std::visit dispatches on which of the four line kinds this table entry holds.
    std::visit(
        [&](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, FlagLine>) {
                // "1" and "2" give true and "0" gives false; a non-number leaves the default.
                if (const auto value = ParseNumber(line)) settings.*f.Member = *value != 0;
            } else if constexpr (std::is_same_v<F, NumberLine>) {
                if (const auto value = ParseInRange(line, f.Min, f.Max)) settings.*f.Member = *value;
            } else if constexpr (std::is_same_v<F, OptionalNumberLine>) {
                // An empty line fails ParseNumber, so it leaves the default in place rather than
                // clearing the optional.
                if (const auto value = ParseInRange(line, f.Min, f.Max)) settings.*f.Member = *value;
            } else {
                if (auto value = ParseText(line, f)) settings.*f.Member = std::move(*value);
            }
        },
        field);
}

// Writes the form that ParseSettingsLines reads back: flags as 1 or 0, integers in decimal, texts
// trimmed.
std::string LineOf(const LineField& field, const Settings& settings) {
    return std::visit(
        [&](const auto& f) -> std::string {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, FlagLine>) {
                return settings.*f.Member ? "1" : "0";
            } else if constexpr (std::is_same_v<F, NumberLine>) {
                return std::to_string(settings.*f.Member);
            } else if constexpr (std::is_same_v<F, OptionalNumberLine>) {
                const std::optional<int>& value = settings.*f.Member;
                // An absent position or core index becomes an empty line, which reading then
                // leaves at the default.
                return value ? std::to_string(*value) : std::string();
            } else {
                return std::string(TrimBlanks(settings.*f.Member));
            }
        },
        field);
}

}  // namespace

// Produces one string per table entry, in table order, so the result always has SettingsLineCount
// entries.
std::vector<std::string> SettingsLines(const Settings& settings) {
    std::vector<std::string> lines;
    lines.reserve(Fields.size());
    for (const LineField& field : Fields) lines.push_back(LineOf(field, settings));
    return lines;
}

// Stops at the shorter of the table and the lines: a 10-line file sets only the first 10 members,
// and lines past the table are ignored.
Settings ParseSettingsLines(const std::vector<std::string>& lines, const Settings& defaults) {
    Settings settings = defaults;
    for (std::size_t i = 0; i < Fields.size() && i < lines.size(); ++i)
        ApplyLine(lines[i], Fields[i], settings);
    return settings;
}

// Writes the lines with CR LF endings and owner-only access.
Status WriteSettingsFile(const std::filesystem::path& file, const Settings& settings) {
    return WriteLinesCrlf(file, SettingsLines(settings), FileAccess::OwnerOnly);
}

// Only a file whose state is Read is parsed; for any other state Values stays empty, and State and
// Error tell why.
SettingsFileRead LoadSettingsFile(const std::filesystem::path& file, const Settings& defaults) {
    StoredFileText text = ReadStoredLineBytes(file, SettingsLineCount, SettingsFileLimitBytes);
    SettingsFileRead read{.State = text.State, .Values = std::nullopt, .Error = std::move(text.Error)};
    if (text.State == StoredFileState::Read)
        read.Values = ParseSettingsLines(SplitLines(text.Bytes), defaults);
    return read;
}

// Drops the state and error that LoadSettingsFile gives.
std::optional<Settings> ReadSettingsFile(const std::filesystem::path& file, const Settings& defaults) {
    return LoadSettingsFile(file, defaults).Values;
}

// Passes the read state and error to the hold, with no bytes, so that a later Save can ask it
// whether the file may be written.
SettingsFileRead SettingsStore::Load(const Settings& defaults) {
    SettingsFileRead read = LoadSettingsFile(file_, defaults);
    hold_.Loaded({.State = read.State, .Bytes = {}, .Cut = false, .Error = read.Error});
    return read;
}

Status SettingsStore::Save(const Settings& settings) {
    // A refusal from the hold is returned as is, and nothing is written.
    if (Status may = hold_.MayWrite(file_); !may) return may;
    return WriteSettingsFile(file_, settings);
}

}  // namespace korvane
