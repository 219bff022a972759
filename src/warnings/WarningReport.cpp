/*
 * Builds the text lines of the warning e-mail and the test message from a ReportFigures snapshot.
 * WarningReportLines adds its sections in a fixed order: event lines only for the WarningFlags
 * that are set, and thresholds taken from ReportOptions. Both messages end with the same footer.
 * NewestDetected turns records of the detected-process cache into DetectedReportRecord values that
 * fill ReportFigures.NewestDetected. The functions keep no state beyond the constant separator
 * lines.
 */
#include "warnings/WarningReport.h"

#include <algorithm>
#include <cmath>

#include "Version.h"
#include "common/AsciiCase.h"
#include "detection/DetectedCache.h"
#include "ui/ProductPages.h"

namespace korvane {
namespace {

const std::string Blank = " ";
// The rule of 56 dashes frames the version line in the footer.
const std::string Rule(56, '-');

// Makes a std::string from the result of TrimBlanks, so it can be joined with + to the labels.
std::string Trimmed(const std::string& text) { return std::string(TrimBlanks(text)); }

// The date, the time and the day name, laid out as FormatDateTime renders the pattern.
std::string CreationTime(DateTime now) {
    return "MAIL CREATION TIME: " + FormatDateTime("yyyy.mm.dd hh:nn:ss (dddd)", now);
}

// The footer both messages end with: the version between rules, then the product's pages.
void AppendFooter(std::vector<std::string>& lines) {
    lines.insert(lines.end(), {Rule, std::string("KORVANE v") + VersionText, Rule, ProductPages::Home,
                               ProductPages::Twitter, ProductPages::Instagram, ProductPages::Facebook, Rule});
}

void AppendNewProcessBlock(std::vector<std::string>& lines, const DetectedReportRecord& r,
                           const NumberSeparators& separators) {
    // The size is converted to double once and given two ways: in whole bytes with digit groups,
    // and in KB with two decimals. With a comma as group separator, 1536000 bytes gives "1,536,000
    // bytes | 1500.00 KB".
    const double bytes = static_cast<double>(r.ImageSizeBytes);
    lines.insert(
        lines.end(),
        {"DETECTED EVENT: at least one new process is detected in process pool: ", "NAME: " + Trimmed(r.Name),
         "PATH: " + Trimmed(r.Path), "COMPANY: " + Trimmed(r.Company),
         "DESCRIPTION: " + Trimmed(r.Description), "FILE VERSION: " + Trimmed(r.FileVersion),
         "PRODUCT NAME: " + Trimmed(r.ProductName),
         "IMAGE SIZE: " + FormatFloat(",0", bytes, separators) + " bytes | " +
             FormatFloat("0.00", bytes / 1024.0, separators) + " KB",
         "NETWORK ACTIVITY INFO (if available): ", "TCP LOCAL IPs: " + r.TcpLocalIps,
         "TCP LOCAL PORTs: " + r.TcpLocalPorts, "TCP REMOTE IPs: " + r.TcpRemoteIps,
         "TCP REMOTE PORTs: " + r.TcpRemotePorts, "UDP IPs: " + r.UdpIps, "UDP PORTS: " + r.UdpPorts});
}

double CorePercent(double usage) {
    if (std::isnan(usage) || usage < 0) return 0;
    return usage > 100 ? 100 : usage;
}

}  // namespace

// The lines run in this order: header, performance, RAM advice, events, load, process count, CPU
// and cores, detected processes, memory, page file, antivirus, and the optional graph note,
// followed by the footer.
std::vector<std::string> WarningReportLines(const ReportFigures& f, const WarningFlags& flags,
                                            const ReportOptions& options,
                                            const NumberSeparators& separators) {
    std::vector<std::string> lines{
        "[" + f.ComputerName + "] This is an Auto generated report of Korvane application.",
        Blank,
        CreationTime(f.Now),
        Blank,
        "RUNNING TIME (days/hours/mins/secs): " + f.LabelRuntime,
        Blank,
        "COMPUTER NAME: " + f.ComputerName,
        "SYSTEM COMBINED PERFORMANCE LEVEL (CPU+MEMORY): " + std::to_string(f.CombinedPerf) + "% [" +
            f.LabelPerf + "]",
        Blank,
        "DETECTED BOTTLENECKS (PERFORMANCE<10%): " + std::to_string(f.BottleneckCount) + " times",
        Blank,
    };
    // The RAM advice appears when the physical memory in KB is below the theoretical maximum usage
    // in KB.
    if (f.TotalPhysKB < f.TheoreticalMaxKB)
        lines.insert(lines.end(),
                     {"System RAM maybe not enough, thus causing significant performace issues!", Blank});
    // The block tells only the front record, which is the newest, and is skipped when the list is
    // empty, even if the flag is set.
    if (flags.NewProcessHit && !f.NewestDetected.empty())
        AppendNewProcessBlock(lines, f.NewestDetected.front(), separators);
    // Changed executables are listed whenever there are any, whether or not a flag is set.
    if (!f.ChangedExecutables.empty()) {
        lines.push_back("DETECTED EVENT: an executable has another content at the same path: ");
        lines.insert(lines.end(), f.ChangedExecutables.begin(), f.ChangedExecutables.end());
        lines.push_back(Blank);
    }
    // Each threshold comes from its own option: SuperEditValue for memory load, SuperEditValue2
    // for process count, and SuperEditValue3 for CPU usage. The load line itself is always
    // written.
    if (flags.SystemLoadHit)
        lines.push_back("DETECTED EVENT: system memory load is greater/equal to " +
                        Trimmed(options.SuperEditValue) + "%");
    lines.push_back("SYSTEM MEMORY LOAD[%]: " + f.LabelLoad);
    if (flags.ProcessCountHit)
        lines.push_back("DETECTED EVENT: process count is greater/equal to " +
                        Trimmed(options.SuperEditValue2));
    lines.insert(lines.end(), {Blank, "RUNNING/ MAX PROCESS COUNT: " + f.LabelProcCount});
    if (flags.CpuUsageHit)
        lines.push_back(
            Trimmed("DETECTED EVENT: CPU usage is greater/equal to " + options.SuperEditValue3 + "%"));
    lines.insert(lines.end(),
                 {Blank, "DETECTED CPU: " + f.CpuName, "DETECTED CORES: " + std::to_string(f.ProcessorCount),
                  "CPU HISTORICAL MAX USAGE: " + FormatFloat("00", f.MaxTotalCpuUsage, separators) + "%",
                  Blank, "CPU CURRENT USAGE: " + FormatFloat("00", f.TotalCpuUsage, separators) + "%"});
    // Per-core lines appear only for more than one processor. Missing usage entries count as 0, so
    // with 4 processors and 2 values, CORE3 and CORE4 show 00.00.
    if (f.ProcessorCount > 1) {
        for (int k = 0; k < f.ProcessorCount; ++k) {
            const double usage = k < static_cast<int>(f.CoreUsagePercent.size()) ? f.CoreUsagePercent[k] : 0;
            lines.push_back("CORE" + std::to_string(k + 1) +
                            " USAGE: " + FormatFloat("00.00", CorePercent(usage), separators) + "%");
        }
    }
    lines.push_back(Blank);
    // Below ten detections only the newest path is given, which is empty when there is none. From
    // ten on, up to ten name and path pairs are listed.
    if (f.DetectedCount < 10) {
        lines.push_back("LAST DETECTED PROCESS: " +
                        (f.NewestDetected.empty() ? std::string() : Trimmed(f.NewestDetected.front().Path)));
    } else {
        lines.push_back("LAST 10 DETECTED PROCESSES (NEWEST ON TOP): ");
        for (std::size_t i = 0; i < f.NewestDetected.size() && i < 10; ++i) {
            lines.push_back("[ " + Trimmed(f.NewestDetected[i].Name) + " ]");
            lines.push_back("  " + Trimmed(f.NewestDetected[i].Path));
        }
    }
    lines.insert(lines.end(),
                 {Blank,
                  "TOP PROCESS: " + f.LabelTopProcess,
                  "(NAME/ MEM.RATIO/ WORK.SET)",
                  Blank,
                  "USER SELECTED PROCESS: " + f.LabelTPName,
                  "(NAME/ INSTANCE/ RATING/ WORK.SET)",
                  Blank,
                  "TOTAL MEMORY[MB]: " + f.LabelTotal,
                  "FREE MEMORY[MB]: " + f.LabelFree,
                  "THEORETICAL MAX USAGE[MB]: " + f.LabelTheoretical,
                  "SYSTEM MEMORY LOAD MIN/ MAX/ AVG[%]: " + f.LabelLHis,
                  Blank,
                  "PAGEFILE MAX SIZE[MB]: " + FormatFloat(",00", f.PageFileTotalKB / 1024.0, separators),
                  "PAGEFILE IN USE MIN [MB]: " + FormatFloat(",00", f.PageFileUsedMinKB / 1024.0, separators),
                  "PAGEFILE IN USE MAX [MB]: " + FormatFloat(",00", f.PageFileUsedMaxKB / 1024.0, separators),
                  "PAGEFILE IN USE[MB]: " + f.LabelPageFile,
                  Blank,
                  "ANTIVIRUS INFO:",
                  std::string("ESET ANTIVIRUS DETECTED: ") + (f.EsetDetected ? "YES" : "NO"),
                  std::string("AVAST ANTIVIRUS DETECTED: ") + (f.AvastDetected ? "YES" : "NO")});
    // A full name made only of blanks is left out.
    if (!TrimBlanks(f.AntivirusFullName).empty())
        lines.push_back("ANTIVIRUS FULL NAME: " + f.AntivirusFullName);
    if (options.CheckBoxGraphAttach) {
        lines.push_back(Blank);
        // While the window is minimised no snapshot is saved, so the note says so instead of
        // describing the attachment.
        lines.push_back(
            f.Minimised
                ? "Notes: graph snapshot is not available when the application is in minimized state."
                : "Notes: the attached graph snapshot image may slightly represent different status and "
                  "values.");
    }
    AppendFooter(lines);
    return lines;
}

// The test message has no events, thresholds or detections, only the fixed figures and the same
// footer.
std::vector<std::string> TestMessageLines(const ReportFigures& f) {
    std::vector<std::string> lines{
        "This is a TEST message from the Korvane application.",
        "If you can read it, your Auto Warning e-mail settings are correct.",
        Blank,
        CreationTime(f.Now),
        Blank,
        "RUNNING TIME (days/hours/mins/secs): " + f.LabelRuntime,
        Blank,
        "DETECTED CPU: " + f.CpuName,
        "DETECTED CORES: " + std::to_string(f.ProcessorCount),
        "COMPUTER NAME: " + f.ComputerName,
        Blank,
        "TOP PROCESS: " + f.LabelTopProcess,
        "(NAME/MEM.RATIO/WORK.SET)",
        "USER SELECTED PROCESS: " + f.LabelTPName,
        "(NAME/INSTANCE/RATING/WORK.SET)",
        Blank,
        "TOTAL MEMORY[MB]: " + f.LabelTotal,
        "FREE MEMORY[MB]: " + f.LabelFree,
        "SYSTEM LOAD[%]: " + f.LabelLoad,
        "THEORETICAL MAX USAGE[MB]: " + f.LabelTheoretical,
        "SYSTEM MEMORY LOAD MIN/MAX/AVG[%]: " + f.LabelLHis,
        Blank,
        "RUNNING/MAX PROCESS: " + f.LabelProcCount,
        Blank,
    };
    AppendFooter(lines);
    return lines;
}

std::vector<DetectedReportRecord> NewestDetected(const DetectedCache& cache, std::size_t count) {
    std::vector<DetectedReportRecord> newest;
    // Walks the slots from DetectedCount()-1 down to 0 and stops once count records are collected;
    // a count of 0 gives an empty list.
    for (int slot = cache.DetectedCount() - 1; slot >= 0 && newest.size() < count; --slot) {
        const TDetectedProcData& r = cache.Record(slot);
        const VersionTexts& v = r.VersionInfo;
        // A negative DetectedSize is raised to 0 before the conversion to unsigned, so it cannot
        // wrap to a huge size.
        newest.push_back({r.Name, r.Path, v.CompanyName, v.FileDescription, v.FileVersion, v.ProductName,
                          static_cast<std::uint64_t>(std::max<std::int64_t>(r.DetectedSize, 0)),
                          r.TcpLocalIPs, r.TcpLocalPorts, r.TcpRemoteIPs, r.TcpRemotePorts, r.UdpIPs,
                          r.UdpPorts});
    }
    return newest;
}

}  // namespace korvane
