#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "common/StoredFileHold.h"

namespace korvane {

// The address the metrics endpoint listens on: an IPv4 address or a bracketed IPv6 one, and a port.
struct ListenAddress {
    std::string Host = "127.0.0.1";
    std::uint16_t Port = 9464;

    // "127.0.0.1:9464" or "[::1]:9464", as the endpoint and the log take it.
    std::string Text() const;
    // Only the loopback is reachable from this machine alone; any other address is told in the log.
    bool Loopback() const;
};
// "ADDRESS:PORT", "[IPV6]:PORT" or a bare port on the loopback; empty for anything else, a host
// name included, since the endpoint binds to an address and never resolves one.
std::optional<ListenAddress> ParseListenAddress(std::string_view text);
inline constexpr const char* ListenAddressRefusedText =
    "The endpoint's address is ADDRESS:PORT with an IP address, for example 127.0.0.1:9464";

// The options of the desktop notifications and the metrics endpoint, kept apart from settings.ini
// so that its fixed lines stay as the mailer reads them.
struct ExportSettings {
    bool Notifications = false;
    // A new program is told too; the busiest option, so off unless asked for.
    bool NotifyNewPrograms = false;
    bool Metrics = false;
    ListenAddress MetricsListen;
    // The executables exported by resident memory, so that the number of series stays bounded.
    int MetricsTopCount = 20;
};
inline constexpr int MetricsTopCountMin = 1;
inline constexpr int MetricsTopCountMax = 1000;
inline constexpr const char* ExportFileName = "export.ini";

// "key=value" lines in a fixed order.
std::vector<std::string> ExportSettingsLines(const ExportSettings& settings);
// The file is edited by hand: a line that cannot be used (no "=", an unknown key, a value out of
// its range) is ignored and the others still apply over `defaults`.
ExportSettings ParseExportSettingsLines(const std::vector<std::string>& lines,
                                        const ExportSettings& defaults = {});

// export.ini in the data folder: read at start, rewritten whole at every change from the settings
// window, never written over while a file there could not be read.
class ExportSettingsStore {
public:
    explicit ExportSettingsStore(std::filesystem::path file) : file_(std::move(file)) {}
    // The settings of the file over `defaults`; the defaults alone when it is missing or cannot be
    // read.
    ExportSettings Load(const ExportSettings& defaults = {});
    Status Save(const ExportSettings& settings);
    // What the user is told when the file is there but could not be read; empty otherwise.
    std::string HeldMessage() const { return hold_.Held() ? hold_.Message() : std::string(); }
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    StoredFileHold hold_;
};

}  // namespace korvane
