#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/DateTime.h"
#include "common/Result.h"
#include "platform/Platform.h"
#include "processes/ProcessBars.h"

namespace korvane {

inline constexpr int MonitorIntervalMs = 3000;
inline constexpr const char* NoTcpUdpActivityText = "NO TCP/UDP ACTIVITY";

// What one monitor tick found.
struct MonitorTick {
    std::string
        TcpStatus;  // "NO TCP ACTIVITY", "TCP ACTIVITY FOUND", empty when the tables could not be read
    std::string UdpStatus;
    // Each changed set in the order written, TCP first: its lines and then the one-space line.
    std::vector<std::vector<std::string>> Written;
    // The status line of the monitor: "NO TCP/UDP ACTIVITY" or the two statuses joined by " | ".
    std::string Status() const;
    bool Active() const { return Status() != NoTcpUdpActivityText; }
};

// The network monitor of one process: every tick turns its endpoints into the fixed-width lines
// and writes a set to the activity log only when it differs from the set last written. A set
// that comes back after a quiet spell is therefore not written again.
class NetworkMonitor {
public:
    // Starts with an empty log and nothing written yet.
    void Start(ProcessId pid);
    // Forgets the sets last written; the log stays until the next start.
    void Stop();
    bool Monitoring() const { return monitoring_; }
    ProcessId MonitoredPID() const { return pid_; }

    // The tables as one read gave them (rows of other processes are passed over).
    MonitorTick Tick(const Result<EndpointTables>& tables);
    const std::vector<std::string>& Log() const { return log_; }

private:
    std::string Note(std::vector<std::string> lines, std::vector<std::string>& previous, const char* none,
                     const char* found, MonitorTick& tick);

    bool monitoring_ = false;
    ProcessId pid_ = 0;
    std::vector<std::string> previousTcp_;
    std::vector<std::string> previousUdp_;
    std::vector<std::string> log_;
};

// The status after Stop: the log was empty, saved, or could not be written, and then why.
std::string MonitorStoppedText(bool logEmpty, const Status& saved);

// One item of the running-process chooser: its text and the process it stands for.
struct MonitorChoice {
    std::string Text;
    std::string PID;
    std::string Image;
};
// The chooser's items: one per used and active process slot, the name padded to 45 characters,
// "  |" and the PID, then two spaces and the process's command line (as the platform reads it
// now), so that two processes of one name can be told apart. Sorted by name ignoring ASCII case,
// then by PID as a number.
std::vector<MonitorChoice> MonitorChoiceItems(const ProcessBarTable& bars, Platform& platform);
// True while some used and active slot holds this PID (as its decimal text) and image name.
bool MonitoredProcessRunning(const ProcessBarTable& bars, std::string_view pidText, std::string_view image);

// The activity log's file name for a start at when: "yyyymmdd_hhnnss_<image>.txt". The image name
// comes from the process, so it never takes the file out of its folder: "/" and "\" become "_",
// and a dot after a dot becomes "_"; a name too long for a file name is cut.
std::string MonitorLogFileName(DateTime when, std::string_view image);
// The log's place: the tmp folder of the program.
std::filesystem::path MonitorLogPath(const std::filesystem::path& programFolder, const std::string& fileName);

}  // namespace korvane
