#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/PictureFormat.h"
#include "warnings/WarningFlags.h"

namespace korvane {

class DetectedCache;

// One record of the detected-process cache as the report tells it.
struct DetectedReportRecord {
    std::string Name, Path;
    std::string Company, Description, FileVersion, ProductName;
    std::uint64_t ImageSizeBytes = 0;
    std::string TcpLocalIps, TcpLocalPorts, TcpRemoteIps, TcpRemotePorts, UdpIps, UdpPorts;
};

// The count newest records of the cache, the newest first.
std::vector<DetectedReportRecord> NewestDetected(const DetectedCache& cache, std::size_t count);

// Everything a report tells, as the main window shows it at the moment of the report.
struct ReportFigures {
    DateTime Now = 0;
    std::string ComputerName;
    std::string LabelRuntime;
    int CombinedPerf = 0;
    std::string LabelPerf;
    int BottleneckCount = 0;
    std::int64_t TotalPhysKB = 0;
    std::int64_t TheoreticalMaxKB = 0;
    std::string LabelLoad;
    std::string LabelProcCount;
    std::string CpuName;
    int ProcessorCount = 1;
    double MaxTotalCpuUsage = 0;
    double TotalCpuUsage = 0;
    std::vector<double> CoreUsagePercent;  // one per processor
    std::size_t DetectedCount = 0;
    std::vector<DetectedReportRecord> NewestDetected;  // the newest first, at most ten
    // The executables found with another content since the last report, as the event log tells them.
    std::vector<std::string> ChangedExecutables;
    std::string LabelTopProcess, LabelTPName;
    std::string LabelTotal, LabelFree, LabelTheoretical, LabelLHis;
    double PageFileTotalKB = 0, PageFileUsedMinKB = 0, PageFileUsedMaxKB = 0;
    std::string LabelPageFile;
    bool EsetDetected = false, AvastDetected = false;
    std::string AntivirusFullName;
    bool Minimised = false;
};

// The warning settings the report names.
struct ReportOptions {
    std::string SuperEditValue, SuperEditValue2, SuperEditValue3;
    bool CheckBoxGraphAttach = false;
};

// The lines of tmp/email.txt for the conditions that hold.
std::vector<std::string> WarningReportLines(const ReportFigures& figures, const WarningFlags& flags,
                                            const ReportOptions& options, const NumberSeparators& separators);
// The lines of tmp/email.txt for the settings window's test message.
std::vector<std::string> TestMessageLines(const ReportFigures& figures);

}  // namespace korvane
