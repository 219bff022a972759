#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "antivirus/AVCheckList.h"
#include "antivirus/AntivirInfo.h"
#include "antivirus/ScanCommand.h"
#include "common/Clock.h"
#include "common/FingerprintLookup.h"
#include "common/ProgramFolders.h"
#include "platform/Platform.h"

namespace korvane {

// What a started scan hands to the scan window.
struct ScanStart {
    std::string ProductName;
    std::string Items;      // the scanned item(s), as the window names them
    std::string ItemsHint;  // the full path of the scanned executable; empty for a memory scan
    std::string LogFile;    // the log's file name in the log folder
    bool IsProcessScan = false;
    ScanVerdictRule Verdict;  // how the product's log reports the scanned file
    std::unique_ptr<StartedProgram> Scanner;
};

// The scan window, as the scans see it.
class ScanWindowHost {
public:
    virtual ~ScanWindowHost() = default;
    virtual void ShowScan(ScanStart start) = 0;
    virtual void ShowMessageDialog(const std::string& text) = 0;
};

inline constexpr const char* AntivirusCallErrorText = "Could not call Antivirus!";

// The antivirus subsystem: recognises one supported product among the running processes, starts
// its scanner on one executable or on what is running, and keeps the checked-process list.
// The running executables as the memory scan takes them, each list sorted and without repeats.
struct MemoryScanPaths {
    std::vector<std::string> Listed;     // go into the list file, one a line
    std::vector<std::string> Arguments;  // cannot be one line as they are, so go to the scanner as arguments
    std::vector<std::string> Skipped;    // no file on disk: deleted, or a memory-only pseudo-path
};
// The image paths of processes sorted for the memory scan; a path that could not be read is none.
MemoryScanPaths SortMemoryScanPaths(Platform& platform, const std::vector<ProcessSample>& processes);
// The log's line that names the skipped paths.
std::string SkippedPathsLine(const std::vector<std::string>& skipped);

class Antivirus {
public:
    // The checked-process list and the scan window exist before the subsystem that fills them. A
    // checked mark holds for the content it was given for, which fingerprints tell.
    Antivirus(Platform& platform, Clock& clock, ProgramFolders folders, AVCheckList& checkList,
              ScanWindowHost& window, const FingerprintLookup& fingerprints);

    bool Detected() const { return !info_.Name.empty(); }
    const TAntivirInfo& Info() const { return info_; }
    bool EsetDetected() const { return korvane::EsetDetected(info_); }
    bool AvastDetected() const { return korvane::AvastDetected(info_); }

    // One process of a snapshot, while no product is detected: its product, when its image path
    // shows one whose scanner is present, is detected, with antivir.ini's overrides.
    void DetectAntivirus(const std::string& imagePath);

    // Both scans read antivir.ini anew.
    // Scans one executable and shows the scan window; tells the user itself when the scan cannot
    // be started.
    void StartProcessScan(const std::string& imagePath);
    // Starts the memory scan and shows the scan window; false when it could not be started.
    bool StartMemoryScan();

    AVCheckList& CheckList() { return checkList_; }
    const AVCheckList& CheckList() const { return checkList_; }
    // The scan window's mark: the executable is checked now, by the log, for its current content.
    void MarkAVCheck(const std::string& path, const std::string& virlogFile);
    // The mark of the executable's current content; none when another content was checked.
    AVCheckLookup LookUpAVCheck(const std::string& path) const;
    // The marks made before their content's fingerprint was taken get it now.
    void PinCheckedFingerprints();

private:
    // The product's parameters with antivir.ini's overrides, read at detection and again before
    // every scan, so that a new or changed file counts without a restart.
    void ReadScanParameters();
    // Starts the commands one after another into the log of start; a failure, with its reason,
    // when the first cannot be started. The notes close the log.
    Status Launch(ScanStart start, const std::vector<ScanCommand>& commands,
                  std::vector<std::string> notes = {});
    // The running executables, one a line, in log/memscan.lst; its path, or empty when it could
    // not be written.
    std::string WriteMemoryScanList(const std::vector<std::string>& paths);

    Platform& platform_;
    Clock& clock_;
    const FingerprintLookup& fingerprints_;
    ProgramFolders folders_;
    AntivirusSupport support_;
    AntivirusProduct product_;
    TAntivirInfo info_;
    AVCheckList& checkList_;
    ScanWindowHost& window_;
};

}  // namespace korvane
