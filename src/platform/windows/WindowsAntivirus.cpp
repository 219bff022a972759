/*
 * Lists the command-line virus scanners the program can use on Windows. Each entry gives a fixed
 * install folder, the scanner program, and parameter strings for a file scan and for a memory
 * scan. Every product is entered twice, once under the 64-bit and once under the 32-bit Program
 * Files folder, since it may be installed in either.
 */
#include "platform/windows/WindowsAntivirus.h"

namespace korvane {
namespace {

AntivirusProduct Avast(const char* folder) {
    return {.Name = "AVAST",
            .FullName = "Avast Pro Antivirus",
            .Folder = folder,
            .Program = "ashcmd.exe",
            .FileScanParams = "/c /d /e=75 /_ /p=[23]",
            .MemScanParams = "/m /_ /d",
            .ProcessImage = {},
            .EndOfOptions = false,
            // How its log reports a clean file is not known here: nothing it scans is offered for
            // marking as checked.
            .Verdict = {}};
}

// The editions share one scanner program and the same parameters, differing only in full name and
// folder.
AntivirusProduct Eset(const char* fullName, const char* folder) {
    return {
        .Name = "NOD32",
        .FullName = fullName,
        .Folder = folder,
        .Program = "ecls.exe",
        .FileScanParams = "/unsafe /suspicious /clean-mode=strict /quarantine",
        .MemScanParams =
            "/memory /boots /unsafe /unwanted /suspicious /adv-heur /clean-mode=strict /quarantine /no-files",
        .ProcessImage = {},
        .EndOfOptions = false,
        .Verdict = {}};  // as Avast's
}

}  // namespace

AntivirusSupport WindowsAntivirusSupport() {
    AntivirusSupport support;
    support.Products = {
        Avast("C:\\Program Files\\Avast Software\\Avast\\"),
        Avast("C:\\Program Files (x86)\\Avast Software\\Avast\\"),
        Eset("ESET NOD32 Antivirus", "C:\\Program Files\\ESET\\ESET NOD32 Antivirus\\"),
        Eset("ESET NOD32 Antivirus", "C:\\Program Files (x86)\\ESET\\ESET NOD32 Antivirus\\"),
        Eset("ESET Smart Security", "C:\\Program Files\\ESET\\ESET Smart Security\\"),
        Eset("ESET Smart Security", "C:\\Program Files (x86)\\ESET\\ESET Smart Security\\"),
        Eset("ESET Endpoint Antivirus", "C:\\Program Files\\ESET\\ESET Endpoint Antivirus\\"),
        Eset("ESET Endpoint Antivirus", "C:\\Program Files (x86)\\ESET\\ESET Endpoint Antivirus\\"),
    };
    // Paths are to be compared ignoring letter case, as Windows file names are by default.
    support.PathsIgnoreCase = true;
    // The label shown for what a memory scan covers.
    support.MemoryScanItems = "Boot sector and Memory";
    support.MemoryScanListsExecutables = false;
    return support;
}

}  // namespace korvane
