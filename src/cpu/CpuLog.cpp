/*
 * Writes the CPU threshold log. It appends timestamped records through AppendLinesCrlf to
 * tmp/CPULog.txt under the program folder, and puts a four-line processor header before the first
 * record that is written successfully in a run. The record counter starts from the file's existing
 * line count and grows by the lines actually written. The free functions give the window its
 * threshold list and its texts.
 */
#include "cpu/CpuLog.h"

#include <algorithm>
#include <system_error>

#include "common/TextFile.h"
#include "common/TimeStampText.h"

namespace korvane {

namespace {

constexpr int ThresholdItemCount = 9;
constexpr double MinimumThresholdPercent = 10.0;

}  // namespace

std::vector<std::string> CpuLogThresholdItems() {
    std::vector<std::string> items;
    for (int index = 0; index < ThresholdItemCount; ++index)
        items.push_back(std::to_string((index + 1) * 10));
    return items;
}

// Index 3 gives 40.0; -2 is held to index 0 and gives 10.0, and 20 is held to 8 and gives 90.0.
double CpuLogThresholdPercent(int index) { return (std::clamp(index, 0, ThresholdItemCount - 1) + 1) * 10.0; }

std::string CpuLogRecordsText(std::size_t records) { return std::to_string(records) + " records"; }

std::string CpuLoggingSwitchedText(const std::string& coreText, bool started) {
    return "Logging of " + coreText + (started ? " has been started!" : " has been stopped!");
}

std::filesystem::path CpuLogPath(const std::filesystem::path& programFolder) {
    return programFolder / "tmp" / "CPULog.txt";
}

std::size_t CountCPULogLines(const std::filesystem::path& logPath) { return CountLines(logPath); }

CpuLog::CpuLog(const std::filesystem::path& programFolder, Platform& platform, NumberSeparators separators)
    : path_(CpuLogPath(programFolder)),
      platform_(platform),
      separators_(std::move(separators)),
      CPULogRecords(CountCPULogLines(path_)) {}

bool CpuLog::FileExists() const {
    std::error_code error;
    return std::filesystem::exists(path_, error);
}

CpuLogOutcome CpuLog::LogCPUUsage(const std::string& coreText, double coreUsage, double maxCoreUsage,
                                  double thresholdPercent, DateTime now) {
    CPULogThreshold = thresholdPercent;
    CpuLogOutcome outcome;
    // A threshold below 10 never logs, and a NaN usage fails the greater-than test, so it writes
    // nothing and plays no warning.
    if (!(coreUsage > CPULogThreshold) || CPULogThreshold < MinimumThresholdPercent) return outcome;
    outcome.PlayWarning = true;

    std::vector<std::string> lines;
    // The header is a rule, the CPU name, the core count and another rule: four lines, matching
    // HeaderLines.
    if (CPULogHeaderPending) {
        const std::string rule(82, '-');
        lines = {rule, "Detected CPU:  " + cpuName_,
                 "Detected Cores:" + std::to_string(platform_.ProcessorCount()), rule};
    }
    lines.push_back(TimeStampText(now) + ": " + coreText + " usage exceeded " +
                    FormatFloat("0", CPULogThreshold, separators_) +
                    "% Value:" + FormatFloat("0.00", coreUsage, separators_) +
                    " Max:" + FormatFloat("0.00", maxCoreUsage, separators_));

    if (const Status written = AppendLinesCrlf(path_, lines); !written) {
        // Every CPU step would fail the same way while the folder stays unwritable.
        if (!failing_) outcome.Error = "The CPU log could not be written: " + written.Error;
        failing_ = true;
        return outcome;
    }
    // Clearing the flag after a success lets the next failure be reported again.
    failing_ = false;
    // The counter counts lines, not records, so it stays equal to what CountLines finds in the
    // file at the next start.
    if (CPULogHeaderPending) CPULogRecords += HeaderLines;
    CPULogHeaderPending = false;
    CPULogRecords += 1;
    return outcome;
}

}  // namespace korvane
