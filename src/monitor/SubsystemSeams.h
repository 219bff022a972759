#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "antivirus/AntivirInfo.h"
#include "common/Result.h"
#include "processes/ProcessPassSeams.h"
#include "warnings/WarningFlags.h"

namespace korvane {

// The steps of the start-up, the monitoring cycle and the close that the process, detection,
// antivirus and warning subsystems own. The program entry hands the one object that
// provides them to the session and the cycle.
class SubsystemSeams : public ProcessPassSeams {
public:
    // Start-up and close, with the program folder. Gives the message to show when the list's file is
    // there but cannot be read.
    virtual std::optional<std::string> LoadAVCheckList(const std::filesystem::path& programFolder) = 0;
    // Gives the message to show when the cache's backup copy could not be made.
    virtual std::optional<std::string> LoadDetectedCache(const std::filesystem::path& programFolder) = 0;
    // The file error when the list or the cache could not be written; the old file stays.
    virtual Status SaveAVCheckList(const std::filesystem::path& programFolder) = 0;
    virtual Status SaveDetectedCache(const std::filesystem::path& programFolder) = 0;

    // The monitoring cycle.

    // The detected antivirus product; every text is empty until one is detected.
    virtual const TAntivirInfo& AntivirInfo() const = 0;
    // Starts the scan of one executable with the detected product.
    virtual void StartProcessScan(const std::string& path) = 0;
    // Starts the boot and memory scan of the detected product; true when it started.
    virtual bool StartMemoryScan() = 0;
    // Every process of a snapshot has been through the detection pass. Gives the text of a save
    // that failed, once per failure streak, for the panel's status.
    virtual std::optional<std::string> ProcessSnapshotDone() = 0;
    // Processes found new since the last call, and forgets them.
    virtual int NewProcessCount() const = 0;
    virtual void ClearNewProcessCount() = 0;
    virtual void MakeWarningReport(int& warningCountdown, WarningFlags& flags) = 0;
};

}  // namespace korvane
