#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/DateTime.h"
#include "common/PictureFormat.h"
#include "platform/Platform.h"

namespace korvane {

// The threshold list of the CPU window: "10" .. "90".
std::vector<std::string> CpuLogThresholdItems();
// The threshold of list index 0..8 (out-of-range indexes are held to the list).
double CpuLogThresholdPercent(int index);
// "<records> records", the CPU window's record panel.
std::string CpuLogRecordsText(std::size_t records);
// The status line after the log switch was clicked.
std::string CpuLoggingSwitchedText(const std::string& coreText, bool started);

std::filesystem::path CpuLogPath(const std::filesystem::path& programFolder);
// Lines of the log; 0 when it cannot be opened.
std::size_t CountCPULogLines(const std::filesystem::path& logPath);

// What the caller does after a CPU step was offered to the log.
struct CpuLogOutcome {
    bool PlayWarning = false;          // wave::Warning: the usage exceeded the threshold
    std::optional<std::string> Error;  // for the status line; set once per run of failing writes
};

// The CPU log of a run: appends a record for every CPU step whose usage exceeds the threshold,
// the run's first record preceded by a header naming the processor.
class CpuLog {
public:
    // Counts the lines the log already holds, so the record counter continues across runs.
    CpuLog(const std::filesystem::path& programFolder, Platform& platform, NumberSeparators separators);

    // Named in the header; known once the main window has read the processor description.
    void SetCPUName(std::string cpuName) { cpuName_ = std::move(cpuName); }
    const std::string& CPUName() const { return cpuName_; }

    void SetThreshold(double percent) { CPULogThreshold = percent; }
    double Threshold() const { return CPULogThreshold; }

    // Sets the threshold and writes a record when coreUsage exceeds it and it is at least 10.
    // A failed write skips the record; the header stays pending and the counter unchanged.
    CpuLogOutcome LogCPUUsage(const std::string& coreText, double coreUsage, double maxCoreUsage,
                              double thresholdPercent, DateTime now);

    std::size_t Records() const { return CPULogRecords; }
    const std::filesystem::path& Path() const { return path_; }
    bool FileExists() const;

private:
    static constexpr std::size_t HeaderLines = 4;

    std::filesystem::path path_;
    Platform& platform_;
    NumberSeparators separators_;
    std::string cpuName_;
    double CPULogThreshold = 0;
    std::size_t CPULogRecords = 0;
    bool CPULogHeaderPending = true;
    bool failing_ = false;
};

}  // namespace korvane
