#include "platform/linux/ProcParsers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace korvane {

namespace {

constexpr std::uint64_t BytesPerKB = 1024;

// The blanks trimmed here are the ones the kernel pads fields with; the parsers stay free of
// the common text helpers so they can be used from the hot path without allocating.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Takes the next line off the front of rest, without its end.
std::string_view NextLine(std::string_view& rest) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return line;
}

// Splits "key : value" at the first colon, both sides trimmed. False for a line without a colon.
bool SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    key = Trim(line.substr(0, colon));
    value = Trim(line.substr(colon + 1));
    return true;
}

// The leading decimal number of text; empty when text does not start with a digit.
std::optional<std::uint64_t> LeadingUnsigned(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{}) {
        return std::nullopt;
    }
    return value;
}

bool IsAllDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

enum class CpuLineKind { None, Aggregate, Processor };

// What a /proc/stat line is; rest is left after the name.
CpuLineKind ClassifyStatLine(std::string_view line, std::string_view& rest) {
    rest = line;
    const std::string_view name = NextToken(rest);
    if (name.substr(0, 3) != "cpu") {
        return CpuLineKind::None;
    }
    if (name.size() == 3) {
        return CpuLineKind::Aggregate;
    }
    return IsAllDigits(name.substr(3)) ? CpuLineKind::Processor : CpuLineKind::None;
}

// user nice system idle iowait irq softirq steal; guest and guest_nice follow but are already
// counted in user and nice, so they are not read.
ProcessorInstanceTimes ParseCpuFields(std::string_view rest) {
    constexpr std::size_t countedFields = 8;
    constexpr std::size_t idleField = 3;
    constexpr std::size_t iowaitField = 4;
    ProcessorInstanceTimes times;
    for (std::size_t field = 0; field < countedFields; ++field) {
        const auto value = LeadingUnsigned(NextToken(rest));
        if (!value) {
            break;  // old kernels give only the first four
        }
        times.Total += *value;
        if (field == idleField || field == iowaitField) {
            times.Idle += *value;
        }
    }
    return times;
}

// Field number field (from 3, the state) of a /proc/PID/stat text as a number. The fields are
// counted after the last ')', since the name in parentheses may itself hold blanks and parentheses.
// Empty when the text is cut short or the field is not a number.
std::optional<std::uint64_t> StatField(std::string_view text, int field) {
    const auto close = text.rfind(')');
    if (close == std::string_view::npos || field < 3) return std::nullopt;
    std::string_view rest = text.substr(close + 1);
    // One blank before each field.
    for (int skipped = 3; skipped < field; ++skipped) {
        const auto blank = rest.find(' ', 1);
        if (blank == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(blank);
    }
    if (rest.empty()) return std::nullopt;
    rest.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || (end != rest.data() + rest.size() && *end != ' ' && *end != '\n'))
        return std::nullopt;
    return value;
}

}  // namespace

std::string_view NextToken(std::string_view& rest) {
    const auto start = rest.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest = rest.substr(start);
    const auto end = rest.find_first_of(" \t\r");
    std::string_view token = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return token;
}

std::optional<MemoryStatus> ParseMeminfo(std::string_view text) {
    enum Field { MemTotal, MemAvailable, MemFree, Buffers, Cached, SwapTotal, SwapFree, FieldCount };
    constexpr std::array<std::string_view, FieldCount> names = {
        "MemTotal", "MemAvailable", "MemFree", "Buffers", "Cached", "SwapTotal", "SwapFree"};
    std::array<std::optional<std::uint64_t>, FieldCount> valuesKB{};

    std::string_view rest = text;
    while (!rest.empty()) {
        std::string_view key;
        std::string_view value;
        if (!SplitKeyValue(NextLine(rest), key, value)) {
            continue;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (key == names[i]) {
                valuesKB[i] = LeadingUnsigned(value);
                break;
            }
        }
    }

    const std::uint64_t totalKB = valuesKB[MemTotal].value_or(0);
    if (totalKB == 0) {
        return std::nullopt;
    }
    // Kernels before 3.14 have no MemAvailable; free plus buffers plus page cache is the
    // estimate tools used before it.
    std::uint64_t availableKB =
        valuesKB[MemAvailable]
            ? *valuesKB[MemAvailable]
            : valuesKB[MemFree].value_or(0) + valuesKB[Buffers].value_or(0) + valuesKB[Cached].value_or(0);
    if (availableKB > totalKB) {
        availableKB = totalKB;
    }
    const std::uint64_t swapTotalKB = valuesKB[SwapTotal].value_or(0);
    const std::uint64_t swapFreeKB = valuesKB[SwapFree].value_or(0);

    const std::uint64_t usedKB = totalKB - availableKB;
    MemoryStatus status;
    status.MemoryLoad = static_cast<std::uint32_t>((usedKB * 200 + totalKB) / (totalKB * 2));
    status.TotalPhys = totalKB * BytesPerKB;
    status.AvailPhys = availableKB * BytesPerKB;
    status.TotalPageFile = (totalKB + swapTotalKB) * BytesPerKB;
    status.AvailPageFile = (availableKB + swapFreeKB) * BytesPerKB;
    return status;
}

std::optional<ProcessorTimes> ParseProcStat(std::string_view text) {
    ProcessorTimes times;
    times.Instances.reserve(static_cast<std::size_t>(CountProcessorsInStat(text)) + 1);
    std::optional<ProcessorInstanceTimes> aggregate;

    std::string_view rest = text;
    while (!rest.empty()) {
        std::string_view fields;
        switch (ClassifyStatLine(NextLine(rest), fields)) {
            case CpuLineKind::Aggregate:
                aggregate = ParseCpuFields(fields);
                break;
            case CpuLineKind::Processor:
                times.Instances.push_back(ParseCpuFields(fields));
                break;
            case CpuLineKind::None:
                break;
        }
    }

    if (!aggregate) {
        if (times.Instances.empty()) {
            return std::nullopt;
        }
        // Only a hand-made file lacks the total; the sum stands in for it.
        aggregate.emplace();
        for (const auto& instance : times.Instances) {
            aggregate->Idle += instance.Idle;
            aggregate->Total += instance.Total;
        }
    }
    times.Instances.push_back(*aggregate);
    return times;
}

int CountProcessorsInStat(std::string_view text) {
    int count = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::string_view fields;
        if (ClassifyStatLine(NextLine(rest), fields) == CpuLineKind::Processor) {
            ++count;
        }
    }
    return count;
}

ProcessorDescription ParseCpuinfo(std::string_view text, std::string_view arch) {
    ProcessorDescription processor;
    std::string_view family;
    std::string_view model;
    std::string_view stepping;
    bool inBlock = false;

    std::string_view rest = text;
    while (!rest.empty()) {
        const std::string_view line = NextLine(rest);
        if (Trim(line).empty()) {
            if (inBlock) {
                break;  // every processor repeats the same fields; the first one is enough
            }
            continue;
        }
        std::string_view key;
        std::string_view value;
        if (!SplitKeyValue(line, key, value)) {
            continue;
        }
        inBlock = true;
        if (key == "model name") {
            processor.Name = value;
        } else if (key == "vendor_id") {
            processor.Vendor = value;
        } else if (key == "cpu family") {
            family = value;
        } else if (key == "model") {
            model = value;
        } else if (key == "stepping") {
            stepping = value;
        } else if (key == "cpu MHz") {
            double mhz = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), mhz);
            if (error == std::errc{} && mhz > 0 && mhz < std::numeric_limits<std::uint32_t>::max()) {
                processor.MHz = static_cast<std::uint32_t>(std::lround(mhz));
            }
        }
    }

    if (!family.empty() && !model.empty() && !stepping.empty()) {
        std::string identifier;
        if (!arch.empty()) {
            identifier.append(arch).append(" ");
        }
        identifier.append("Family ").append(family);
        identifier.append(" Model ").append(model);
        identifier.append(" Stepping ").append(stepping);
        processor.Identifier = std::move(identifier);
    }
    return processor;
}

std::optional<std::uint32_t> ParseCpufreqKHzAsMHz(std::string_view text) {
    const std::string_view digits = Trim(text);
    if (!IsAllDigits(digits)) {
        return std::nullopt;
    }
    const auto kHz = LeadingUnsigned(digits);
    if (!kHz || *kHz == 0) {
        return std::nullopt;
    }
    const std::uint64_t mhz = (*kHz + 500) / 1000;
    if (mhz == 0 || mhz > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(mhz);
}

std::optional<StatmPages> ParseStatm(std::string_view text) {
    const char* position = text.data();
    const char* end = text.data() + text.size();
    std::array<std::uint64_t, 2> values{};
    for (std::uint64_t& value : values) {
        while (position != end && *position == ' ') ++position;
        const auto [next, error] = std::from_chars(position, end, value);
        if (error != std::errc()) return std::nullopt;
        position = next;
    }
    return StatmPages{values[0], values[1]};
}

std::optional<std::uint64_t> ParseStatStartTime(std::string_view text) { return StatField(text, 22); }

std::optional<ProcessStat> ParseProcessStat(std::string_view text) {
    const auto open = text.find('(');
    // The name may hold ')' too: it ends at the last one, which memrchr finds from the end.
    const void* last = text.empty() ? nullptr : ::memrchr(text.data(), ')', text.size());
    if (open == std::string_view::npos || !last) return std::nullopt;
    const auto close = static_cast<std::size_t>(static_cast<const char*>(last) - text.data());
    if (close < open) return std::nullopt;
    ProcessStat stat;
    stat.Name = text.substr(open + 1, close - open - 1);
    std::uint64_t user = 0;
    std::uint64_t system = 0;
    // Field 3 follows the blank after the name; the fields wanted are read in one walk, byte by
    // byte, since every process of every pass comes through here and the fields are short.
    const std::array<std::pair<int, std::uint64_t*>, 5> wanted{{{14, &user},
                                                                {15, &system},
                                                                {22, &stat.StartTime},
                                                                {23, &stat.VirtualBytes},
                                                                {24, &stat.ResidentPages}}};
    const char* position = text.data() + close + 1;
    const char* const end = text.data() + text.size();
    int field = 2;
    for (const auto& [number, value] : wanted) {
        for (; field < number; ++field) {
            while (position != end && *position != ' ') ++position;
            if (position == end) return std::nullopt;
            ++position;
        }
        const auto [next, error] = std::from_chars(position, end, *value);
        if (error != std::errc() || (next != end && *next != ' ' && *next != '\n')) return std::nullopt;
    }
    stat.CpuTime = user + system;
    return stat;
}

std::optional<std::uint32_t> ParseStatusRealUid(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        std::string_view key;
        std::string_view value;
        if (!SplitKeyValue(NextLine(rest), key, value) || key != "Uid") continue;
        std::uint32_t uid = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), uid);
        if (error != std::errc() || (end != value.data() + value.size() && *end != ' ' && *end != '\t'))
            return std::nullopt;
        return uid;
    }
    return std::nullopt;
}

}  // namespace korvane
