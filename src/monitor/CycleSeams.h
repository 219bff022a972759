#pragma once

#include <string>

#include "processes/ProcessFigures.h"

namespace korvane {

struct WarningFlags {
    bool NewProcessHit = false;
    bool SystemLoadHit = false;
    bool ProcessCountHit = false;
    bool CpuUsageHit = false;
};

// The steps of the monitoring cycle that the process, detection, antivirus, warning and CPU
// log subsystems own. Each does nothing until its subsystem provides it.
class CycleSeams {
public:
    virtual ~CycleSeams() = default;

    virtual void RefreshProcessSnapshot(bool /*autoExport*/, ProcessFigures& /*figures*/) {}
    virtual bool AntivirusDetected() const { return false; }
    // Starts the boot and memory scan of the detected product; true when it started.
    virtual bool StartMemoryScan() { return false; }
    // Processes found new since the last call, and forgets them.
    virtual int NewProcessCount() const { return 0; }
    virtual void ClearNewProcessCount() {}
    virtual void MakeWarningReport(int& /*warningCountdown*/, WarningFlags& /*flags*/) {}
    virtual void LogCPUUsage(const std::string& /*coreText*/, double /*thresholdPercent*/) {}
};

}  // namespace korvane
