#include "detection/NetworkMonitor.h"

#include <algorithm>

#include "common/AsciiCase.h"
#include "detection/NetworkMonitorLines.h"

namespace korvane {

namespace {

constexpr std::size_t ChoiceNameWidth = 45;
// The longest file name the file systems take, in bytes.
constexpr std::size_t FileNameLimitBytes = 255;

}  // namespace

std::string MonitorTick::Status() const {
    if (TcpStatus == "NO TCP ACTIVITY" && UdpStatus == "NO UDP ACTIVITY") return NoTcpUdpActivityText;
    return TcpStatus + " | " + UdpStatus;
}

void NetworkMonitor::Start(ProcessId pid) {
    monitoring_ = true;
    pid_ = pid;
    previousTcp_.clear();
    previousUdp_.clear();
    log_.clear();
}

void NetworkMonitor::Stop() {
    monitoring_ = false;
    previousTcp_.clear();
    previousUdp_.clear();
}

std::string NetworkMonitor::Note(std::vector<std::string> lines, std::vector<std::string>& previous,
                                 const char* none, const char* found, MonitorTick& tick) {
    if (lines.empty()) return none;
    if (lines != previous) {
        previous = lines;
        lines.emplace_back(" ");
        log_.insert(log_.end(), lines.begin(), lines.end());
        tick.Written.push_back(std::move(lines));
    }
    return found;
}

MonitorTick NetworkMonitor::Tick(const Result<EndpointTables>& tables) {
    MonitorTick tick;
    if (!tables) return tick;
    std::vector<std::string> tcp, udp;
    for (const TcpEndpoint& row : tables->Tcp)
        if (row.OwningPID == pid_) tcp.push_back(TcpMonitorLine(row));
    for (const UdpEndpoint& row : tables->Udp)
        if (row.OwningPID == pid_) udp.push_back(UdpMonitorLine(row));
    tick.TcpStatus = Note(std::move(tcp), previousTcp_, "NO TCP ACTIVITY", "TCP ACTIVITY FOUND", tick);
    tick.UdpStatus = Note(std::move(udp), previousUdp_, "NO UDP ACTIVITY", "UDP ACTIVITY FOUND", tick);
    return tick;
}

std::vector<std::string> MonitorChoiceItems(const ProcessBarTable& bars) {
    std::vector<std::string> items;
    for (const TProcessBar& slot : bars.UsedSlots()) {
        if (!slot.Used || !slot.Active) continue;
        std::string item(TrimBlanks(slot.Name));
        if (item.size() < ChoiceNameWidth) item.append(ChoiceNameWidth - item.size(), ' ');
        items.push_back(item + "  |" + std::to_string(slot.PID));
    }
    std::sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        const std::string lowerA = AsciiLower(a), lowerB = AsciiLower(b);
        return lowerA != lowerB ? lowerA < lowerB : a < b;
    });
    return items;
}

std::optional<MonitorChoice> ParseMonitorChoice(std::string_view item) {
    if (TrimBlanks(item).empty()) return std::nullopt;
    const auto bar = item.rfind('|');
    if (bar == std::string_view::npos) return MonitorChoice{{}, std::string(TrimBlanks(item))};
    return MonitorChoice{std::string(TrimBlanks(item.substr(bar + 1))),
                         std::string(TrimBlanks(item.substr(0, bar)))};
}

bool MonitoredProcessRunning(const ProcessBarTable& bars, std::string_view pidText, std::string_view image) {
    const auto& slots = bars.UsedSlots();
    return std::any_of(slots.begin(), slots.end(), [&](const TProcessBar& slot) {
        return slot.Used && slot.Active && std::to_string(slot.PID) == pidText &&
               TrimBlanks(slot.Name) == image;
    });
}

std::string MonitorLogFileName(DateTime when, std::string_view image) {
    const std::string prefix = FormatDateTime("yyyymmdd_hhnnss", when) + "_";
    const std::string suffix = ".txt";
    std::string safe;
    for (const char c : image) {
        if (c == '/' || c == '\\' || c == '\0' || (c == '.' && !safe.empty() && safe.back() == '.'))
            safe.push_back('_');
        else
            safe.push_back(c);
    }
    const std::size_t room = FileNameLimitBytes - prefix.size() - suffix.size();
    if (safe.size() > room) {
        std::size_t cut = room;
        // Never half a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
        safe.resize(cut);
    }
    return prefix + safe + suffix;
}

std::filesystem::path MonitorLogPath(const std::filesystem::path& programFolder,
                                     const std::string& fileName) {
    return programFolder / "tmp" / fileName;
}

}  // namespace korvane
