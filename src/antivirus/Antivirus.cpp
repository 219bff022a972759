#include "antivirus/Antivirus.h"

#include <algorithm>
#include <set>

#include "antivirus/AntivirIni.h"
#include "antivirus/ScanCommand.h"
#include "common/AsciiCase.h"
#include "common/TextFile.h"

namespace korvane {
namespace {

bool SamePath(std::string_view a, std::string_view b, bool ignoreCase) {
    return ignoreCase ? EqualsIgnoreAsciiCase(a, b) : a == b;
}

// The folder part of a path with its trailing separator, either separator counting.
std::string_view FolderWithSeparator(std::string_view path) {
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

bool Recognises(const AntivirusProduct& product, std::string_view imagePath, bool ignoreCase) {
    if (!product.ProcessImage.empty()) return SamePath(imagePath, product.ProcessImage, ignoreCase);
    return SamePath(FolderWithSeparator(imagePath), product.Folder, ignoreCase);
}

// A regular file, or a link that leads to something.
bool FilePresent(Platform& platform, const std::filesystem::path& path) {
    const Result<FileInfo> info = platform.ReadFileInfo(path);
    if (!info) return false;
    return info->Kind == FileKind::Regular ||
           (info->Kind == FileKind::SymbolicLink && platform.GetFileSize64(path).Ok());
}

}  // namespace

Antivirus::Antivirus(Platform& platform, Clock& clock, std::filesystem::path programFolder)
    : platform_(platform),
      clock_(clock),
      programFolder_(std::move(programFolder)),
      support_(platform.SupportedAntivirus()) {}

void Antivirus::DetectAntivirus(const std::string& imagePath) {
    if (Detected()) return;
    const std::string_view path = TrimBlanks(imagePath);
    for (const AntivirusProduct& product : support_.Products) {
        if (!Recognises(product, path, support_.PathsIgnoreCase)) continue;
        if (!FilePresent(platform_, product.Folder + product.Program)) continue;
        product_ = product;
        info_ = {product.Name, product.FullName, product.Folder, product.Program, {}, {}};
        ReadScanParameters();
        return;
    }
}

void Antivirus::ReadScanParameters() {
    info_.FileScanParams = product_.FileScanParams;
    info_.MemScanParams = product_.MemScanParams;
    LoadAntivirIni(programFolder_, info_.Name, info_);
}

void Antivirus::StartProcessScan(const std::string& imagePath) {
    if (!Detected()) return;
    ReadScanParameters();
    const std::string path(TrimBlanks(imagePath));
    const std::string logName = VirlogFileName(clock_.Now(), info_.Name);
    const ScanCommand command =
        ProcessScanCommand(info_, product_.EndOfOptions, path, programFolder_ / "log" / logName);
    ScanStart start;
    start.ProductName = info_.Name;
    start.Items = std::filesystem::path(path).filename().string();
    start.ItemsHint = path;
    start.LogFile = logName;
    start.IsProcessScan = true;
    start.Verdict = product_.Verdict;
    if (!Launch(std::move(start), command) && window_) window_->ShowMessageDialog(AntivirusCallErrorText);
}

bool Antivirus::StartMemoryScan() {
    if (!Detected()) return false;
    ReadScanParameters();
    std::string list;
    if (support_.MemoryScanListsExecutables) {
        list = WriteMemoryScanList();
        if (list.empty()) return false;
    }
    const std::string logName = VirlogFileName(clock_.Now(), info_.Name);
    const ScanCommand command = MemoryScanCommand(info_, list, programFolder_ / "log" / logName);
    ScanStart start;
    start.ProductName = info_.Name;
    start.Items = support_.MemoryScanItems;
    start.LogFile = logName;
    start.IsProcessScan = false;
    return Launch(std::move(start), command);
}

bool Antivirus::Launch(ScanStart start, const ScanCommand& command) {
    // The record is for the user to read and repeat; the scan itself never passes through a shell.
    if (!WriteFileAtomic(programFolder_ / "log" / "antivir.sh", command.Record)) return false;
    auto scanner = platform_.StartProgram(command.Arguments, programFolder_ / "log" / start.LogFile);
    if (!scanner) return false;
    start.Scanner = std::move(scanner.Value());
    if (window_) window_->ShowScan(std::move(start));
    return true;
}

std::string Antivirus::WriteMemoryScanList() {
    std::set<std::string> paths;
    for (const ProcessSample& process : platform_.EnumerateProcesses()) {
        // The list holds one path a line: a path with a line break in it cannot be listed.
        if (process.Path.Kind == ImagePathKind::Found && !process.Path.Text.empty() &&
            process.Path.Text.find_first_of("\r\n") == std::string::npos)
            paths.insert(process.Path.Text);
    }
    std::string text;
    for (const std::string& path : paths) text += path + "\n";
    const std::filesystem::path file = programFolder_ / "log" / "memscan.lst";
    if (!WriteFileAtomic(file, text)) return {};
    return file.string();
}

void Antivirus::MarkAVCheck(const std::string& path, const std::string& virlogFile) {
    checkList_.MarkAVCheck(std::string(TrimBlanks(path)), virlogFile, clock_.Now());
}

}  // namespace korvane
