#include "platform/linux/LinuxPlatform.h"

namespace korvane {

AntivirusSupport LinuxPlatform::SupportedAntivirus() {
    AntivirusSupport support;
    // --fdpass lets the daemon read files that only the scanning user may open. The memory scan
    // has no memory to scan here: it scans the running executables, whose list file's path
    // follows --file-list= directly.
    support.Products.push_back({.Name = "CLAMAV",
                                .FullName = "ClamAV",
                                .Folder = "/usr/bin/",
                                .Program = "clamdscan",
                                .FileScanParams = "--fdpass --no-summary",
                                .MemScanParams = "--fdpass --no-summary --file-list=",
                                .ProcessImage = "/usr/sbin/clamd",
                                .EndOfOptions = true,
                                // clamdscan writes "<path>: OK" for a clean file, "<path>: <name>
                                // FOUND" for a finding and "... ERROR" or "ERROR: ..." otherwise.
                                .Verdict = {": OK", {" FOUND", " ERROR"}, {"ERROR:"}}});
    support.PathsIgnoreCase = false;
    support.MemoryScanItems = "Running executables";
    support.MemoryScanListsExecutables = true;
    return support;
}

Result<std::unique_ptr<StartedProgram>> LinuxPlatform::StartProgram(const std::vector<std::string>& arguments,
                                                                    const std::filesystem::path& outputFile) {
    return children_->Start(arguments, outputFile);
}

}  // namespace korvane
