/*
 * Tests Antivirus against FakePlatform: recognising a product from running processes and its
 * scanner file, and building the scanner's arguments from antivir.ini or the product defaults.
 * They also cover writing the memory-scan list, a second run for paths a list line cannot hold,
 * and reporting failures in the scan window. The fake records every started program, makes files
 * exist through Files and FileSizes, and hands out the processes, output and end state the test
 * sets. Antivirus writes into the folders it is given and reads the check list and the
 * fingerprints, which the tests then inspect. Detection must come first: before it no scan starts
 * and nothing is shown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "antivirus/Antivirus.h"
#include "antivirus/ScanCommand.h"
#include "common/TextFile.h"
#include "platform/fake/FakePlatform.h"
#include "platform/windows/WindowsAntivirus.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The scan window as the scans see it: what they show and tell.
struct RecordingScanWindow final : ScanWindowHost {
    // Keeps each scan start so a test can read what was shown and poll the started scanner.
    void ShowScan(ScanStart start) override { shown.push_back(std::move(start)); }
    // Collected messages; an empty list means no failure was reported.
    void ShowMessageDialog(const std::string& text) override { messages.push_back(text); }
    std::vector<ScanStart> shown;
    std::vector<std::string> messages;
};

// A product recognised by its scanning daemon's exact path, as the Linux backend names ClamAV.
AntivirusSupport DaemonProduct() {
    AntivirusSupport support;
    // The scanner is the folder "/usr/bin/" followed by "clamdscan"; the default file parameters
    // are split at spaces, and the memory parameters end in "--file-list=" so the list file's path
    // is appended directly.
    support.Products.push_back({"CLAMAV", "ClamAV", "/usr/bin/", "clamdscan", "--fdpass --no-summary",
                                "--fdpass --no-summary --file-list=", "/usr/sbin/clamd", true,
                                ScanVerdictRule{": OK", {" FOUND", " ERROR"}, {"ERROR:"}}});
    // The text the scan window shows as the memory scan's items.
    support.MemoryScanItems = "Running executables";
    // The memory-scan tests below rely on this to collect running executables into memscan.lst.
    support.MemoryScanListsExecutables = true;
    return support;
}

// The fake treats a path entered with this as an existing regular file, which is how a scanner is
// made present.
FileInfo RegularFile() {
    FileInfo info;
    info.Kind = FileKind::Regular;
    return info;
}

// One recognition case: which platform table is used, which scanner files exist, the process paths
// fed in order, and the expected full name and folder, both empty when nothing is recognised.
struct DetectCase {
    const char* what;
    bool windows;
    std::vector<std::string> scanners;  // the scanner files present
    std::vector<std::string> processes;
    std::string fullName, folder;
};

void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.what; }

class DetectCases : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectCases, AProductIsRecognisedByItsProcessAndItsScanner) {
    const DetectCase& c = GetParam();
    FakePlatform platform;
    platform.Antivirus = c.windows ? WindowsAntivirusSupport() : DaemonProduct();
    // Only paths entered in platform.Files exist for the fake.
    for (const std::string& scanner : c.scanners) platform.Files[scanner] = RegularFile();
    FixedClock clock;
    test::TempFolder folder;
    AVCheckList checkList;
    RecordingScanWindow window;
    KnownFingerprints fingerprints;
    Antivirus antivirus(platform, clock, PortableFolders(folder), checkList, window, fingerprints);
    // Each process path goes through detection in turn, as a process snapshot would hand them
    // over.
    for (const std::string& process : c.processes) antivirus.DetectAntivirus(process);
    // Detected must be true exactly when a full name is expected.
    EXPECT_EQ(antivirus.Detected(), !c.fullName.empty());
    EXPECT_EQ(antivirus.Info().FullName, c.fullName);
    EXPECT_EQ(antivirus.Info().Folder, c.folder);
}

const char* EsetSmart = "C:\\Program Files\\ESET\\ESET Smart Security\\ecls.exe";
const char* EsetNod = "C:\\Program Files (x86)\\ESET\\ESET NOD32 Antivirus\\ecls.exe";
const char* Avast = "C:\\Program Files\\Avast Software\\Avast\\ashcmd.exe";

// Worked outcomes: a process path in capitals still matches its product folder, which comes back
// in the table's spelling. A process one folder deeper does not match, and once one product is
// found a later process of another does not replace it. On Linux the daemon path must match
// exactly, so "CLAMD", "clamd2" and a " (deleted)" suffix all fail. A scanner alone, or a daemon
// without its scanner, is not enough.
INSTANTIATE_TEST_SUITE_P(
    Products, DetectCases,
    ::testing::Values(DetectCase{"a folder in capitals keeps the table's spelling",
                                 true,
                                 {EsetSmart},
                                 {"C:\\PROGRAM FILES\\ESET\\ESET SMART SECURITY\\egui.exe"},
                                 "ESET Smart Security",
                                 "C:\\Program Files\\ESET\\ESET Smart Security\\"},
                      DetectCase{"a product folder without its scanner",
                                 true,
                                 {},
                                 {"C:\\Program Files\\ESET\\ESET Smart Security\\egui.exe"},
                                 "",
                                 ""},
                      DetectCase{"a subfolder is another folder",
                                 true,
                                 {EsetSmart},
                                 {"C:\\Program Files\\ESET\\ESET Smart Security\\x\\y.exe"},
                                 "",
                                 ""},
                      DetectCase{"the first product found stays",
                                 true,
                                 {EsetNod, Avast},
                                 {"C:\\Windows\\x.exe",
                                  "C:\\Program Files (x86)\\ESET\\ESET NOD32 Antivirus\\ekrn.exe",
                                  "C:\\Program Files\\Avast Software\\Avast\\AvastSvc.exe"},
                                 "ESET NOD32 Antivirus",
                                 "C:\\Program Files (x86)\\ESET\\ESET NOD32 Antivirus\\"},
                      DetectCase{"the scanning daemon by its exact path",
                                 false,
                                 {"/usr/bin/clamdscan"},
                                 {"/usr/bin/top", "/usr/sbin/clamd"},
                                 "ClamAV",
                                 "/usr/bin/"},
                      DetectCase{"the daemon's path is compared with its case",
                                 false,
                                 {"/usr/bin/clamdscan"},
                                 {"/usr/sbin/CLAMD", "/usr/sbin/clamd2", "/usr/sbin/clamd (deleted)"},
                                 "",
                                 ""},
                      DetectCase{"the daemon without the scanner", false, {}, {"/usr/sbin/clamd"}, "", ""},
                      DetectCase{"the scanner alone",
                                 false,
                                 {"/usr/bin/clamdscan"},
                                 {"/usr/bin/clamdscan", "[kernel]", "Permission denied"},
                                 "",
                                 ""}));

// Shared scan setup: the fake platform, a fixed clock and a temporary folder whose "log" subfolder
// receives logs, lists and the command record; the Antivirus itself is built only by Detect.
struct ScanFixture : ::testing::Test {
    FakePlatform platform;
    FixedClock clock;
    KnownFingerprints fingerprints;
    test::TempFolder folder{"log"};
    AVCheckList checkList;
    RecordingScanWindow window;
    std::unique_ptr<Antivirus> antivirus;

    // Installs the product table, makes the scanner exist and builds a fresh Antivirus over the
    // fixture's state, then feeds one process path; the assertion ends the test if that does not
    // recognise the product.
    void Detect(AntivirusSupport support, const std::string& process, const std::string& scanner) {
        platform.Antivirus = std::move(support);
        platform.Files[scanner] = RegularFile();
        antivirus = std::make_unique<Antivirus>(platform, clock, PortableFolders(folder), checkList, window,
                                                fingerprints);
        antivirus->DetectAntivirus(process);
        ASSERT_TRUE(antivirus->Detected());
    }
    void DetectDaemon() { Detect(DaemonProduct(), "/usr/sbin/clamd", "/usr/bin/clamdscan"); }
    std::string Record() const {
        // The first line of the command record antivir.sh, or "missing" when the file cannot be
        // read.
        return ReadLines(folder / "log" / "antivir.sh").value_or(std::vector<std::string>{"missing"}).front();
    }
};

TEST_F(ScanFixture, AProcessScanStartsTheScannerOnThePathAndShowsTheWindow) {
    std::ofstream(folder / "antivir.ini")
        << "[CLAMAV]\nCLAMAV_FILE_CMD=\"--config-file=/t/c.conf --fdpass\"\n";
    DetectDaemon();
    // The surrounding spaces are trimmed, and the semicolons stay inside the one path argument.
    antivirus->StartProcessScan("  /tmp/a;touch PWNED;b  ");
    ASSERT_EQ(platform.Started.size(), 1u);
    // Traced: the scanner path, the ini's file-scan parameters split at spaces, "--" so no path is
    // read as an option, then the path.
    EXPECT_EQ(platform.Started[0].Arguments,
              (std::vector<std::string>{"/usr/bin/clamdscan", "--config-file=/t/c.conf", "--fdpass", "--",
                                        "/tmp/a;touch PWNED;b"}));
    // The log name is the fixed clock's time to the second, an underscore, the product name and
    // "log.txt", placed in the log folder.
    EXPECT_EQ(platform.Started[0].OutputFile, folder / "log" / "20240315143005_CLAMAVlog.txt");
    // The record repeats the command as one shell line, with the path in single quotes and both
    // output and errors sent to the log.
    EXPECT_EQ(Record(), "/usr/bin/clamdscan --config-file=/t/c.conf --fdpass -- '/tmp/a;touch PWNED;b' > " +
                            ShellQuote((folder / "log" / "20240315143005_CLAMAVlog.txt").string()) + " 2>&1");
    ASSERT_EQ(window.shown.size(), 1u);
    const ScanStart& shown = window.shown[0];
    // Items shows the part after the last slash; ItemsHint the whole trimmed path.
    EXPECT_EQ(shown.Items, "a;touch PWNED;b");
    EXPECT_EQ(shown.ItemsHint, "/tmp/a;touch PWNED;b");
    EXPECT_EQ(shown.LogFile, "20240315143005_CLAMAVlog.txt");
    EXPECT_EQ(shown.ProductName, "CLAMAV");
    EXPECT_TRUE(shown.IsProcessScan);
    // The started scanner is handed to the window so it can poll for the end.
    EXPECT_NE(shown.Scanner, nullptr);
    EXPECT_TRUE(window.messages.empty());
}

// antivir.ini counts from the next scan on: written, changed or removed after the detection.
TEST_F(ScanFixture, EveryScanReadsAntivirIniAnew) {
    DetectDaemon();
    const fs::path list = folder / "log" / "memscan.lst";
    // Each case: the ini text or nullptr for no file, and the parameters expected right after the
    // scanner path.
    const struct {
        const char* ini;  // nullptr: no file
        std::vector<std::string> fileScan;
        std::vector<std::string> memoryScan;
    } cases[] = {
        {"[CLAMAV]\nCLAMAV_FILE_CMD=\"--a\"\nCLAMAV_MEM_CMD=\"--m --file-list=\"\n",
         {"--a"},
         {"--m", "--file-list=" + list.string()}},
        {"[CLAMAV]\nCLAMAV_FILE_CMD=\"--b --c\"\n",
         {"--b", "--c"},
         {"--fdpass", "--no-summary", "--file-list=" + list.string()}},
        {nullptr, {"--fdpass", "--no-summary"}, {"--fdpass", "--no-summary", "--file-list=" + list.string()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        // Removed first so a case without an ini really has none.
        fs::remove(folder / "antivir.ini");
        if (c.ini) std::ofstream(folder / "antivir.ini") << c.ini;
        // Each round starts one process scan and then one memory scan, so Started holds exactly
        // those two.
        platform.Started.clear();
        // The second case's ini sets only the file-scan parameters, so the memory scan falls back
        // to the product defaults plus the list path.
        antivirus->StartProcessScan("/usr/bin/top");
        ASSERT_TRUE(antivirus->StartMemoryScan());
        ASSERT_EQ(platform.Started.size(), 2u);
        std::vector<std::string> file{"/usr/bin/clamdscan"}, memory{"/usr/bin/clamdscan"};
        file.insert(file.end(), c.fileScan.begin(), c.fileScan.end());
        file.insert(file.end(), {"--", "/usr/bin/top"});
        // The memory arguments end at the list path, with no "--" and no paths after it.
        memory.insert(memory.end(), c.memoryScan.begin(), c.memoryScan.end());
        EXPECT_EQ(platform.Started[0].Arguments, file);
        EXPECT_EQ(platform.Started[1].Arguments, memory);
    }
}

TEST_F(ScanFixture, TheMemoryScanCoversEveryRunningExecutableOnce) {
    DetectDaemon();
    // Paths holding a newline, a carriage return or a tab cannot each be one line of the list
    // file.
    const std::string newline = "/tmp/new\nline", carriage = "/tmp/cr\rname", tab = "/tmp/tab\tname";
    for (const std::string& path :
         {std::string("/usr/bin/b"), std::string("/opt/a x/a"), newline, carriage, tab})
        platform.FileSizes[path] = 1;
    // Traced: pids 0, 14 and 15 have no image and are dropped; 10 and 12 share /usr/bin/b, which
    // is listed once. The " (deleted)" paths have no file and are named in the log, 17 and 19 once
    // between them; 13, 16 and 20 wait for the second run.
    platform.Processes = {
        {0, MakeText("idle"), 0, {ImagePathKind::Failed, MakeText("[idle]")}},
        {10, MakeText("b"), 0, {ImagePathKind::Found, MakeText("/usr/bin/b")}},
        {11, MakeText("a"), 0, {ImagePathKind::Found, MakeText("/opt/a x/a")}},
        {12, MakeText("b"), 0, {ImagePathKind::Found, MakeText("/usr/bin/b")}},
        {13, MakeText("n"), 0, {ImagePathKind::Found, MakeText(newline)}},
        {14, MakeText("d"), 0, {ImagePathKind::Failed, MakeText("Permission denied")}},
        {15, MakeText("g"), 0, {ImagePathKind::Gone, MakeText("")}},
        {16, MakeText("c"), 0, {ImagePathKind::Found, MakeText(carriage)}},
        {17, MakeText("m"), 0, {ImagePathKind::Found, MakeText("/memfd:sealed-1 (deleted)")}},
        {18, MakeText("o"), 0, {ImagePathKind::Found, MakeText("/usr/bin/old (deleted)")}},
        {19, MakeText("m"), 0, {ImagePathKind::Found, MakeText("/memfd:sealed-1 (deleted)")}},
        {20, MakeText("t"), 0, {ImagePathKind::Found, MakeText(tab)}}};
    // Output the fake writes into the log for the first run.
    platform.ProgramOutput = "scanner says\n";
    EXPECT_TRUE(antivirus->StartMemoryScan());
    const fs::path list = folder / "log" / "memscan.lst";
    const fs::path log = folder / "log" / "20240315143005_CLAMAVlog.txt";
    // Only the paths a line can hold, each once and in path order rather than process order; the
    // space in "/opt/a x/a" is kept.
    EXPECT_EQ(ReadLines(list), (std::vector<std::string>{"/opt/a x/a", "/usr/bin/b"}));
    ASSERT_EQ(platform.Started.size(), 1u);
    EXPECT_EQ(platform.Started[0].Arguments,
              (std::vector<std::string>{"/usr/bin/clamdscan", "--fdpass", "--no-summary",
                                        "--file-list=" + list.string()}));
    EXPECT_EQ(platform.Started[0].OutputFile, log);
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].Items, "Running executables");
    EXPECT_EQ(window.shown[0].ItemsHint, "");
    EXPECT_FALSE(window.shown[0].IsProcessScan);

    // The paths a list line cannot hold are scanned by a second run once the first has ended, each
    // an argument of its own, its output added to the same log; the paths with no file are named.
    StartedProgram& scanner = *window.shown[0].Scanner;
    EXPECT_FALSE(scanner.HasEnded());
    EXPECT_EQ(scanner.ExitStatus(), std::nullopt);
    EXPECT_EQ(platform.Started.size(), 1u);
    *platform.ProgramEnded = true;
    *platform.ProgramExitStatus = 1;  // the scanner found something
    platform.ProgramOutput = "second run says\n";
    // This poll sees the first run ended and starts the second; the fake's end flag is still set,
    // so the scan as a whole reads as ended.
    EXPECT_TRUE(scanner.HasEnded());
    ASSERT_EQ(platform.Started.size(), 2u);
    // The control-character paths in path order, "/tmp/cr", "/tmp/new", "/tmp/tab", each an
    // argument of its own after "--".
    EXPECT_EQ(platform.Started[1].Arguments,
              (std::vector<std::string>{"/usr/bin/clamdscan", "--fdpass", "--no-summary", "--", carriage,
                                        newline, tab}));
    // Both runs' output in the one log, then one line naming each missing path once, joined by " |
    // ".
    EXPECT_EQ(ReadLines(log),
              (std::vector<std::string>{"scanner says", "second run says",
                                        "Not scanned, no such file on disk (deleted, or in memory only): "
                                        "/memfd:sealed-1 (deleted) | /usr/bin/old (deleted)"}));
    // No file named as the log plus ".run" is left behind.
    EXPECT_FALSE(fs::exists(log.string() + ".run"));
    EXPECT_TRUE(scanner.HasEnded()) << "an ended scan stays ended";
    // The scan reports the exit status the fake gave, 1.
    EXPECT_EQ(scanner.ExitStatus(), 1);
    // Further polls start nothing more.
    EXPECT_EQ(platform.Started.size(), 2u);

    // The record repeats both runs, the second adding to the log.
    const std::string record = ReadFileBytes(folder / "log" / "antivir.sh").value_or("");
    EXPECT_NE(record.find("--file-list="), std::string::npos);
    // The second command appends with ">>" and quotes each control-character path on its own.
    EXPECT_NE(record.find("-- '/tmp/cr\rname' '/tmp/new\nline' '/tmp/tab\tname' >> " +
                          ShellQuote(log.string()) + " 2>&1\n"),
              std::string::npos)
        << record;
}

TEST_F(ScanFixture, OnlyPathsThatNeedArgumentsMakeOneRunWithoutAList) {
    DetectDaemon();
    platform.FileSizes["/tmp/new\nline"] = 1;
    // A single process whose image path holds a newline.
    platform.Processes = {{13, MakeText("n"), 0, {ImagePathKind::Found, MakeText("/tmp/new\nline")}}};
    *platform.ProgramEnded = true;
    EXPECT_TRUE(antivirus->StartMemoryScan());
    // With no path a list line can hold, no list file is written and no list run is made.
    EXPECT_FALSE(fs::exists(folder / "log" / "memscan.lst"));
    ASSERT_EQ(platform.Started.size(), 1u);
    EXPECT_EQ(
        platform.Started[0].Arguments,
        (std::vector<std::string>{"/usr/bin/clamdscan", "--fdpass", "--no-summary", "--", "/tmp/new\nline"}));
    // The fake already reports the run ended and no second run is pending, so the scan is ended at
    // once.
    EXPECT_TRUE(window.shown.at(0).Scanner->HasEnded());
}

TEST_F(ScanFixture, BootSectorAndMemoryWhereThePlatformScansThem) {
    // The Windows table's product, found by a process in its product folder.
    Detect(WindowsAntivirusSupport(), "C:\\Program Files\\Avast Software\\Avast\\AvastSvc.exe",
           "C:\\Program Files\\Avast Software\\Avast\\ashcmd.exe");
    EXPECT_TRUE(antivirus->StartMemoryScan());
    EXPECT_FALSE(fs::exists(folder / "log" / "memscan.lst"));
    ASSERT_EQ(platform.Started.size(), 1u);
    // The arguments come fixed from the product table, and no list file is written.
    EXPECT_EQ(
        platform.Started[0].Arguments,
        (std::vector<std::string>{"C:\\Program Files\\Avast Software\\Avast\\ashcmd.exe", "/m", "/_", "/d"}));
    EXPECT_EQ(window.shown.at(0).Items, "Boot sector and Memory");
    // The detection flags tell which product was found.
    EXPECT_TRUE(antivirus->AvastDetected());
    EXPECT_FALSE(antivirus->EsetDetected());
}

TEST_F(ScanFixture, ALogFolderThatCannotBeWrittenStartsNoScanAndSaysSo) {
    DetectDaemon();
    // Without the log folder, the command record cannot be written.
    fs::remove_all(folder / "log");
    antivirus->StartProcessScan("/usr/bin/top");
    ASSERT_EQ(window.messages.size(), 1u);
    // The message opens with a fixed line and names the file that could not be written.
    EXPECT_THAT(window.messages[0], ::testing::StartsWith("Could not call Antivirus!\n"));
    EXPECT_THAT(window.messages[0], ::testing::HasSubstr(Utf8FromPath(folder / "log" / "antivir.sh")))
        << "with the reason";
    // A memory scan in the same state reports the failure only through its return value.
    EXPECT_FALSE(antivirus->StartMemoryScan());
    EXPECT_TRUE(window.shown.empty());
    EXPECT_TRUE(platform.Started.empty());

    // A log the platform cannot create is the same failure.
    fs::create_directory(folder / "log");
    // With the folder back, the fake's StartError makes starting the scanner itself fail.
    platform.StartError = "cannot create";
    antivirus->StartProcessScan("/usr/bin/top");
    // One more message, one for each failed start.
    EXPECT_EQ(window.messages.size(), 2u);
}

TEST_F(ScanFixture, NothingScansBeforeAProductIsDetected) {
    // Built with no detection run.
    antivirus = std::make_unique<Antivirus>(platform, clock, PortableFolders(folder), checkList, window,
                                            fingerprints);
    antivirus->StartProcessScan("/usr/bin/top");
    // Neither scan starts anything or shows a message.
    EXPECT_FALSE(antivirus->StartMemoryScan());
    EXPECT_TRUE(platform.Started.empty());
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(ScanFixture, AMarkRecordsTheTrimmedPathNowWithItsLog) {
    DetectDaemon();
    antivirus->CheckList().RegisterAVCheck("/usr/bin/top");
    // Spaces around the path are trimmed before it is matched, and the mark time comes from the
    // clock.
    antivirus->MarkAVCheck(" /usr/bin/top ", "20240315143005_CLAMAVlog.txt");
    const AVCheckLookup lookup = antivirus->CheckList().LookUpAVCheck("/usr/bin/top");
    // The check time is shown only to the minute.
    EXPECT_EQ(lookup.CheckTime, "2024.03.15 14:30");
    EXPECT_EQ(lookup.VirlogFile, "20240315143005_CLAMAVlog.txt");
}

TEST_F(ScanFixture, AChangedBinaryLosesItsCheckedMark) {
    DetectDaemon();
    const std::string before(64, '1');
    // The fingerprint known for the path at the moment of marking is the one the mark binds to.
    fingerprints.byPath["/usr/bin/top"] = before;
    antivirus->CheckList().RegisterAVCheck("/usr/bin/top");
    antivirus->MarkAVCheck("/usr/bin/top", "top.txt");
    EXPECT_EQ(antivirus->LookUpAVCheck("/usr/bin/top").VirlogFile, "top.txt");
    fingerprints.byPath["/usr/bin/top"] = std::string(64, '2');
    // Each lookup reads the current fingerprint, so changed content reads as unchecked.
    EXPECT_EQ(antivirus->LookUpAVCheck("/usr/bin/top").CheckTime, "");
    fingerprints.byPath["/usr/bin/top"] = before;  // the checked content put back is checked again
    EXPECT_EQ(antivirus->LookUpAVCheck("/usr/bin/top").VirlogFile, "top.txt");

    // Marked before its fingerprint was taken: it holds for the first content fingerprinted after.
    antivirus->CheckList().RegisterAVCheck("/usr/bin/new");
    // Marked while no fingerprint is known for this path.
    antivirus->MarkAVCheck("/usr/bin/new", "new.txt");
    fingerprints.byPath["/usr/bin/new"] = before;
    // Pins the fingerprint known now, so content changed after this counts as unchecked.
    antivirus->PinCheckedFingerprints();
    fingerprints.byPath["/usr/bin/new"] = std::string(64, '3');
    EXPECT_EQ(antivirus->LookUpAVCheck("/usr/bin/new").CheckTime, "");
}

}  // namespace
}  // namespace korvane
