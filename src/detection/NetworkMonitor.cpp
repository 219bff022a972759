/*
 * Tracks the endpoints one process owns and supplies the helpers the monitor window needs around
 * it. Start picks the PID and empties the last TCP and UDP sets and the log. Each Tick filters a
 * fresh endpoint read to that PID and hands each kind to Note. Stop forgets the last sets but
 * keeps the log for saving. The free functions build the chooser items, check that the chosen
 * process is still listed, and name and place the log file.
 */
#include "detection/NetworkMonitor.h"

#include <algorithm>
#include <map>

#include "common/AsciiCase.h"
#include "common/TextCut.h"
#include "common/Utf8Path.h"
#include "detection/NetworkMonitorLines.h"
#include "processes/CommandLineText.h"

namespace korvane {

namespace {

constexpr std::size_t ChoiceNameWidth = 45;
// A chooser item shows the start of a long command line; the process is known by its PID.
constexpr std::size_t ChoiceTextMaxBytes = 300;
// The longest file name the file systems take, in bytes.
constexpr std::size_t FileNameLimitBytes = 255;

}  // namespace

std::string MonitorTick::Status() const {
    // The two texts fold into one only when both kinds are quiet; "TCP ACTIVITY FOUND | NO UDP
    // ACTIVITY" stays joined.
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
    // An empty set leaves previous untouched, so the next non-empty set is compared with the last
    // one written, not with the quiet tick.
    if (lines.empty()) return none;
    if (lines != previous) {
        previous = lines;
        // The separator is added after previous is saved, so later comparisons see only endpoint
        // lines.
        lines.emplace_back(" ");
        log_.insert(log_.end(), lines.begin(), lines.end());
        tick.Written.push_back(std::move(lines));
    }
    return found;
}

MonitorTick NetworkMonitor::Tick(const Result<EndpointTables>& tables) {
    MonitorTick tick;
    // A failed read gives empty statuses and writes nothing; the last sets stay for the next read.
    if (!tables) return tick;
    std::vector<std::string> tcp, udp;
    for (const TcpEndpoint& row : tables->Tcp)
        if (row.OwningPID == pid_) tcp.push_back(TcpMonitorLine(row));
    for (const UdpEndpoint& row : tables->Udp)
        if (row.OwningPID == pid_) udp.push_back(UdpMonitorLine(row));
    // TCP is noted first, so its set comes before UDP's in Written and in the log.
    tick.TcpStatus = Note(std::move(tcp), previousTcp_, "NO TCP ACTIVITY", "TCP ACTIVITY FOUND", tick);
    tick.UdpStatus = Note(std::move(udp), previousUdp_, "NO UDP ACTIVITY", "UDP ACTIVITY FOUND", tick);
    return tick;
}

std::string MonitorStoppedText(bool logEmpty, const Status& saved) {
    if (logEmpty) return "MONITORING STOPPED, LOG EMPTY, NOT SAVED";
    if (saved) return "MONITORING STOPPED, LOG SAVED";
    return "MONITORING STOPPED, LOG NOT SAVED: " + saved.Error;
}

std::vector<MonitorChoice> MonitorChoiceItems(const ProcessBarTable& bars, Platform& platform) {
    std::map<ProcessId, std::string> commandLines;
    const DetailedProcesses table = platform.EnumerateProcessesWithDetails();
    // Processes and Details are read as parallel lists: the loop stops at the shorter one and
    // skips entries whose details could not be read.
    for (std::size_t i = 0; i < table.Processes.size() && i < table.Details.size(); ++i)
        if (table.Details[i].Read)
            commandLines[table.Processes[i].PID] = CommandLineText(table.Details[i].CommandLine);

    struct Entry {
        std::string LowerName;
        ProcessId PID;
        MonitorChoice Choice;
    };
    std::vector<Entry> entries;
    for (const TProcessBar& slot : bars.UsedSlots()) {
        if (!slot.Used || !slot.Active) continue;
        const std::string name(TrimBlanks(TextOf(slot.Name)));
        std::string text = name;
        // Example: "svchost.exe" (11 bytes) gets 34 spaces, so "  |" and the PID start at byte 45
        // for every name shorter than that.
        if (text.size() < ChoiceNameWidth) text.append(ChoiceNameWidth - text.size(), ' ');
        text += "  |" + std::to_string(slot.PID);
        if (const auto found = commandLines.find(slot.PID);
            found != commandLines.end() && !found->second.empty())
            text += "  " + found->second;
        CutWithEllipsis(text, ChoiceTextMaxBytes);
        entries.push_back({AsciiLower(name), slot.PID, {std::move(text), std::to_string(slot.PID), name}});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.LowerName != b.LowerName ? a.LowerName < b.LowerName : a.PID < b.PID;
    });
    std::vector<MonitorChoice> items;
    items.reserve(entries.size());
    for (Entry& entry : entries) items.push_back(std::move(entry.Choice));
    return items;
}

bool MonitoredProcessRunning(const ProcessBarTable& bars, std::string_view pidText, std::string_view image) {
    const auto& slots = bars.UsedSlots();
    return std::any_of(slots.begin(), slots.end(), [&](const TProcessBar& slot) {
        return slot.Used && slot.Active && std::to_string(slot.PID) == pidText &&
               TrimBlanks(TextOf(slot.Name)) == image;
    });
}

std::string MonitorLogFileName(DateTime when, std::string_view image) {
    const std::string prefix = FormatDateTime("yyyymmdd_hhnnss", when) + "_";
    const std::string suffix = ".txt";
    std::string safe;
    for (const char c : image) {
        // Each check looks at the character already written: "a..b" becomes "a._b", and "..."
        // becomes "._." because the third dot follows an underscore.
        if (c == '/' || c == '\\' || c == '\0' || (c == '.' && !safe.empty() && safe.back() == '.'))
            safe.push_back('_');
        else
            safe.push_back(c);
    }
    // With a 16-byte prefix and the 4-byte suffix, 235 bytes are left for the name.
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
    return programFolder / "tmp" / PathFromUtf8(fileName);
}

}  // namespace korvane
