#pragma once

namespace korvane {

// The warning conditions the monitoring cycle found since the last report.
struct WarningFlags {
    bool NewProcessHit = false;
    bool SystemLoadHit = false;
    bool ProcessCountHit = false;
    bool CpuUsageHit = false;
};

}  // namespace korvane
