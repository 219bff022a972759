/*
 * Recognises one supported antivirus product from the image paths of running processes and starts
 * its scanner, on one executable or on everything running. Detection sets product_ and info_ once;
 * each scan then rereads the parameters with antivir.ini's overrides and builds argument vectors
 * through ScanCommand. Launch writes their shell record to log/antivir.sh, starts the first
 * command and hands it to the scan window, wrapped in a ScanSequence when more runs or notes
 * follow. Checked marks go to the AVCheckList, stamped with the clock's time and the fingerprint
 * known for the trimmed path.
 */
#include "antivirus/Antivirus.h"

#include <algorithm>
#include <set>

#include "antivirus/AntivirIni.h"
#include "antivirus/ScanCommand.h"
#include "antivirus/ScanSequence.h"
#include "common/AsciiCase.h"
#include "common/LineText.h"
#include "common/TextFile.h"
#include "common/Utf8Path.h"

namespace korvane {
namespace {

bool SamePath(std::string_view a, std::string_view b, bool ignoreCase) {
    return ignoreCase ? EqualsIgnoreAsciiCase(a, b) : a == b;
}

// The folder part of a path with its trailing separator, either separator counting.
std::string_view FolderWithSeparator(std::string_view path) {
    // Either slash counts; for /opt/av/scan the result is /opt/av/, so a product Folder matches
    // only when written with its trailing separator.
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

bool Recognises(const AntivirusProduct& product, std::string_view imagePath, bool ignoreCase) {
    // A product with a process image is recognised only by that exact path; otherwise any process
    // in its folder counts.
    if (!product.ProcessImage.empty()) return SamePath(imagePath, product.ProcessImage, ignoreCase);
    return SamePath(FolderWithSeparator(imagePath), product.Folder, ignoreCase);
}

// A regular file, or a link that leads to something.
bool FilePresent(Platform& platform, const std::filesystem::path& path) {
    const Result<FileInfo> info = platform.ReadFileInfo(path);
    if (!info) return false;
    // A link counts only when a size can be read for its path.
    return info->Kind == FileKind::Regular ||
           (info->Kind == FileKind::SymbolicLink && platform.GetFileSize64(path).Ok());
}

}  // namespace

Antivirus::Antivirus(Platform& platform, Clock& clock, ProgramFolders folders, AVCheckList& checkList,
                     ScanWindowHost& window, const FingerprintLookup& fingerprints)
    : platform_(platform),
      clock_(clock),
      fingerprints_(fingerprints),
      folders_(std::move(folders)),
      support_(platform.SupportedAntivirus()),
      checkList_(checkList),
      window_(window) {}

void Antivirus::DetectAntivirus(const std::string& imagePath) {
    // Once a product is detected every later call returns at once; otherwise the first product of
    // the support list that is recognised and whose scanner file is present wins.
    if (Detected()) return;
    const std::string_view path = TrimBlanks(imagePath);
    for (const AntivirusProduct& product : support_.Products) {
        if (!Recognises(product, path, support_.PathsIgnoreCase)) continue;
        if (!FilePresent(platform_, PathFromUtf8(product.Folder + product.Program))) continue;
        product_ = product;
        info_ = {product.Name, product.FullName, product.Folder, product.Program, {}, {}};
        ReadScanParameters();
        return;
    }
}

void Antivirus::ReadScanParameters() {
    // The product defaults are restored before the overrides, so a line removed from antivir.ini
    // stops counting at the next scan.
    info_.FileScanParams = product_.FileScanParams;
    info_.MemScanParams = product_.MemScanParams;
    LoadAntivirIni(folders_, info_.Name, info_);
}

void Antivirus::StartProcessScan(const std::string& imagePath) {
    if (!Detected()) return;
    ReadScanParameters();
    const std::string path(TrimBlanks(imagePath));
    const std::string logName = VirlogFileName(clock_.Now(), info_.Name);
    const ScanCommand command =
        ProcessScanCommand(info_, product_.EndOfOptions, path, folders_.Data / "log" / logName);
    ScanStart start;
    start.ProductName = info_.Name;
    // The window names only the file; the full path goes to the hint.
    start.Items = Utf8FromPath(PathFromUtf8(path).filename());
    start.ItemsHint = path;
    start.LogFile = logName;
    start.IsProcessScan = true;
    start.Verdict = product_.Verdict;
    // This method returns nothing, so a failure to start is told to the user here, with its
    // reason.
    if (const Status launched = Launch(std::move(start), {command}); !launched)
        window_.ShowMessageDialog(WithReason(AntivirusCallErrorText, launched.Error));
}

bool Antivirus::StartMemoryScan() {
    if (!Detected()) return false;
    ReadScanParameters();
    const std::string logName = VirlogFileName(clock_.Now(), info_.Name);
    const std::filesystem::path logFile = folders_.Data / "log" / logName;
    std::vector<ScanCommand> commands;
    std::vector<std::string> notes;
    if (support_.MemoryScanListsExecutables) {
        const MemoryScanPaths paths = SortMemoryScanPaths(platform_, platform_.EnumerateProcesses());
        // The list scan runs when some path can be listed, and also when no path needs arguments,
        // so with nothing found the scanner still runs once, on an empty list.
        if (!paths.Listed.empty() || paths.Arguments.empty()) {
            const std::string list = WriteMemoryScanList(paths.Listed);
            // An unwritten list stops the scan before anything starts, and the caller gets false.
            if (list.empty()) return false;
            commands.push_back(MemoryScanCommand(info_, list, logFile));
        }
        if (!paths.Arguments.empty())
            commands.push_back(
                FilesScanCommand(info_, product_.EndOfOptions, paths.Arguments, logFile, !commands.empty()));
        if (!paths.Skipped.empty()) notes.push_back(SkippedPathsLine(paths.Skipped));
    } else {
        // A product that takes no list is run with its memory-scan parameters alone.
        commands.push_back(MemoryScanCommand(info_, "", logFile));
    }
    ScanStart start;
    start.ProductName = info_.Name;
    start.Items = support_.MemoryScanItems;
    start.LogFile = logName;
    start.IsProcessScan = false;
    return Launch(std::move(start), commands, std::move(notes)).Ok();
}

Status Antivirus::Launch(ScanStart start, const std::vector<ScanCommand>& commands,
                         std::vector<std::string> notes) {
    // The record is for the user to read and repeat; the scan itself never passes through a shell.
    std::string record;
    // The records of all commands are joined in the order they will run.
    for (const ScanCommand& command : commands) record += command.Record;
    const std::filesystem::path logFile = folders_.Data / "log" / start.LogFile;
    // Nothing is launched when the record cannot be written.
    if (Status written = WriteFileAtomic(folders_.Data / "log" / "antivir.sh", record); !written)
        return written;
    // Only the first command is started here, with the log file as its output.
    auto scanner = platform_.StartProgram(commands.front().Arguments, logFile);
    if (!scanner) return Status::Failure(scanner.Error());
    start.Scanner = std::move(scanner.Value());
    if (commands.size() > 1 || !notes.empty()) {
        std::vector<std::vector<std::string>> laterRuns;
        for (std::size_t i = 1; i < commands.size(); ++i) laterRuns.push_back(commands[i].Arguments);
        // The sequence starts the later commands in turn into the same log and writes the notes at
        // the end.
        start.Scanner = std::make_unique<ScanSequence>(platform_, std::move(start.Scanner),
                                                       std::move(laterRuns), logFile, std::move(notes));
    }
    window_.ShowScan(std::move(start));
    return Status::Success();
}

std::string Antivirus::WriteMemoryScanList(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += path + "\n";
    const std::filesystem::path file = folders_.Data / "log" / "memscan.lst";
    // An empty result is what StartMemoryScan takes as a failure.
    if (!WriteFileAtomic(file, text)) return {};
    return Utf8FromPath(file);
}

MemoryScanPaths SortMemoryScanPaths(Platform& platform, const std::vector<ProcessSample>& processes) {
    // The set drops the repeats of processes sharing an executable and sorts the paths, so each
    // output list comes out sorted.
    std::set<std::string> found;
    for (const ProcessSample& process : processes)
        if (process.Path.Kind == ImagePathKind::Found && !TextOf(process.Path.Text).empty())
            found.insert(StringOf(process.Path.Text));
    MemoryScanPaths paths;
    for (const std::string& path : found) {
        // An image replaced or deleted on disk, or one that lives in memory only ("/memfd:..."), has
        // no file at its path: the scanner would only answer that it cannot access it.
        if (!platform.GetFileSize64(PathFromUtf8(path)))
            paths.Skipped.push_back(path);
        else if (LineText(path) != path)  // a line break, another control character, not UTF-8
            paths.Arguments.push_back(path);
        else
            paths.Listed.push_back(path);
    }
    return paths;
}

std::string SkippedPathsLine(const std::vector<std::string>& skipped) {
    std::string line = "Not scanned, no such file on disk (deleted, or in memory only):";
    // Skipped paths a and b give the prefix, then " a | b".
    for (std::size_t i = 0; i < skipped.size(); ++i) line += (i == 0 ? " " : " | ") + skipped[i];
    return line;
}

void Antivirus::MarkAVCheck(const std::string& path, const std::string& virlogFile) {
    const std::string trimmed(TrimBlanks(path));
    // The trimmed path is both the key marked and the one fingerprinted; an unknown fingerprint is
    // stored empty and pinned later.
    checkList_.MarkAVCheck(trimmed, virlogFile, clock_.Now(),
                           fingerprints_.FingerprintOf(trimmed).value_or(""));
}

AVCheckLookup Antivirus::LookUpAVCheck(const std::string& path) const {
    // The lookup itself is passed on, so a fingerprint is asked for only when the path is marked.
    return checkList_.LookUpAVCheck(path, fingerprints_);
}

void Antivirus::PinCheckedFingerprints() {
    checkList_.PinFingerprints([this](const std::string& path) { return fingerprints_.FingerprintOf(path); });
}

}  // namespace korvane
