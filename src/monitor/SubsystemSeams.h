#pragma once

#include <filesystem>
#include <string>

#include "processes/ProcessPassSeams.h"

namespace korvane {

struct WarningFlags {
    bool NewProcessHit = false;
    bool SystemLoadHit = false;
    bool ProcessCountHit = false;
    bool CpuUsageHit = false;
};

// The steps of the start-up, the monitoring cycle and the close that the process, detection,
// antivirus, settings, warning and CPU log subsystems own. Each does nothing until its subsystem
// provides it.
class SubsystemSeams : public ProcessPassSeams {
public:
    // Start-up and close, with the program folder.
    virtual void LoadAVCheckList(const std::filesystem::path& /*programFolder*/) {}
    virtual void LoadDetectedCache(const std::filesystem::path& /*programFolder*/) {}
    // Reads the settings files into the settings record; false when settings.ini is missing.
    virtual bool LoadSettings(const std::filesystem::path& /*programFolder*/) { return true; }
    virtual void SaveSettings(const std::filesystem::path& /*programFolder*/) {}
    virtual void SaveAVCheckList(const std::filesystem::path& /*programFolder*/) {}
    virtual void SaveDetectedCache(const std::filesystem::path& /*programFolder*/) {}

    // The monitoring cycle.

    // Starts the boot and memory scan of the detected product; true when it started.
    virtual bool StartMemoryScan() { return false; }
    // Processes found new since the last call, and forgets them.
    virtual int NewProcessCount() const { return 0; }
    virtual void ClearNewProcessCount() {}
    virtual void MakeWarningReport(int& /*warningCountdown*/, WarningFlags& /*flags*/) {}
};

}  // namespace korvane
