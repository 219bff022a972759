/*
 * Reads and writes export.ini and checks the metrics listen address. Load splits the text into
 * key=value lines, parses each known key with NumberOf, FlagOf or ParseListenAddress and lays it
 * over the defaults; ExportSettingsLines goes the other way. ExportSettingsStore tells its hold
 * what each Load found, and Save asks that hold before writing.
 */
#include "settings/ExportSettings.h"

#include <algorithm>
#include <charconv>

#include "common/AsciiCase.h"
#include "common/TextFile.h"

namespace korvane {
namespace {

constexpr std::size_t ExportFileLimitBytes = 16 * 1024;

// A whole-text decimal number: empty text, trailing characters as in "80a", or a value beyond long
// give nothing.
std::optional<long> NumberOf(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Only "1" and "0" count; "true" or "yes" give nothing, and the caller keeps its value.
std::optional<bool> FlagOf(std::string_view text) {
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

bool IsIpv4(std::string_view host) {
    int parts = 0;
    std::size_t start = 0;
    while (start <= host.size()) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view part = host.substr(start, dot - start);
        const auto value = NumberOf(part);
        if (!value || *value > 255 || part.size() > 3) return false;
        ++parts;
        start = dot + 1;
    }
    return parts == 4;
}

// Checks only characters and length: hex digits, colons and dots, at most 45 characters, at least
// one colon.
bool IsIpv6(std::string_view host) {
    return !host.empty() && host.size() <= 45 && host.find(':') != std::string_view::npos &&
           std::ranges::all_of(host, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
                      c == ':' || c == '.';
           });
}

const char* FlagText(bool on) { return on ? "1" : "0"; }

}  // namespace

std::string ListenAddress::Text() const {
    // A colon in the host marks IPv6, which is bracketed so the port stays separable.
    const bool v6 = Host.find(':') != std::string::npos;
    return (v6 ? "[" + Host + "]" : Host) + ":" + std::to_string(Port);
}

bool ListenAddress::Loopback() const { return Host.starts_with("127.") || Host == "::1"; }

std::optional<ListenAddress> ParseListenAddress(std::string_view text) {
    text = TrimBlanks(text);
    ListenAddress address;
    std::string_view port = text;
    // The last colon splits host from port, so "[::1]:9464" gives host "::1" and an unbracketed
    // "::1:9464" fails the IPv4 check. Without any colon the text is a bare port and the host
    // stays 127.0.0.1.
    if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        std::string_view host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (host.starts_with('[') && host.ends_with(']')) {
            host = host.substr(1, host.size() - 2);
            if (!IsIpv6(host)) return std::nullopt;
        } else if (!IsIpv4(host)) {
            return std::nullopt;
        }
        address.Host = std::string(host);
    }
    const auto number = NumberOf(port);
    // The length limit rejects zero-padded ports such as "009464".
    if (!number || *number < 1 || *number > 65535 || port.size() > 5) return std::nullopt;
    address.Port = static_cast<std::uint16_t>(*number);
    return address;
}

std::vector<std::string> ExportSettingsLines(const ExportSettings& settings) {
    return {
        std::string("notifications=") + FlagText(settings.Notifications),
        std::string("notify_new_programs=") + FlagText(settings.NotifyNewPrograms),
        std::string("metrics=") + FlagText(settings.Metrics),
        "metrics_listen=" + settings.MetricsListen.Text(),
        "metrics_top=" + std::to_string(settings.MetricsTopCount),
    };
}

ExportSettings ParseExportSettingsLines(const std::vector<std::string>& lines,
                                        const ExportSettings& defaults) {
    ExportSettings settings = defaults;
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string_view key = TrimBlanks(std::string_view(line).substr(0, equals));
        const std::string_view value = TrimBlanks(std::string_view(line).substr(equals + 1));
        if (key == "notifications") {
            // A bad value keeps what was there; a repeated key is applied again, so its last
            // usable line wins.
            settings.Notifications = FlagOf(value).value_or(settings.Notifications);
        } else if (key == "notify_new_programs") {
            settings.NotifyNewPrograms = FlagOf(value).value_or(settings.NotifyNewPrograms);
        } else if (key == "metrics") {
            settings.Metrics = FlagOf(value).value_or(settings.Metrics);
        } else if (key == "metrics_listen") {
            settings.MetricsListen = ParseListenAddress(value).value_or(settings.MetricsListen);
        } else if (key == "metrics_top") {
            const auto count = NumberOf(value);
            // Compared as long before the cast, so a huge count is ignored rather than wrapped.
            if (count && *count >= MetricsTopCountMin && *count <= MetricsTopCountMax)
                settings.MetricsTopCount = static_cast<int>(*count);
        }
    }
    return settings;
}

ExportSettings ExportSettingsStore::Load(const ExportSettings& defaults) {
    const StoredFileText read = ReadStoredFile(file_, ExportFileLimitBytes);
    hold_.Loaded(read);
    // The hold has already recorded the read state, even when only the defaults are returned.
    if (read.State != StoredFileState::Read) return defaults;
    return ParseExportSettingsLines(SplitLines(read.Bytes), defaults);
}

Status ExportSettingsStore::Save(const ExportSettings& settings) {
    if (Status may = hold_.MayWrite(file_); !may) return may;
    return WriteLinesCrlf(file_, ExportSettingsLines(settings));
}

}  // namespace korvane
