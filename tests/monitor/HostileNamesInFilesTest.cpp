/*
 * Runs every writer of a line-based file, first with a plain name and then with each hostile name,
 * and checks that a hostile name leaves the file's line structure as it was. Each Writer entry
 * drives one real writer with fake hosts, seams or platforms, writes the name into a fresh program
 * folder and returns the file it made. CrlfLines splits that file on CR LF, and the plain run
 * fixes how many lines a correct file has. Every line of a hostile run must then match that count,
 * be valid UTF-8 without control bytes, and not begin with the forged event line. The suite is
 * instantiated once per writer, so a failure names the writer that let a name through.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "cpu/CpuLog.h"
#include "detection/DetectedCache.h"
#include "detection/DetectedEventLog.h"
#include "detection/DetectedList.h"
#include "detection/NetworkMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "processes/ProcessSnapshot.h"
#include "processes/TopList.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"
#include "views/ProcCacheExport.h"
#include "views/ProcessSelection.h"
#include "warnings/WarningReporter.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Separators and Now are shared by every writer, so the plain and hostile runs of one writer
// differ only in the name they write.
const NumberSeparators Separators{".", ","};
const DateTime Now = EncodeDateTime({2026, 12, 15, 10, 30, 0, 0});

// Names an executable, a host or a server can carry: each would split or forge a line, or make a
// file that UTF-8 readers refuse, if it went into a file as it is.
const std::string ForgedLine = "2026.01.01_00:00:00 | NEW PROCESS FOUND: forged";
// The first three names put LF, CR LF or a bare CR in front of the forged line, and the last puts
// a quote and semicolons in front of a line break. The fourth is built with an explicit length so
// the bytes after its embedded NUL stay in the string; building it from the plain literal would
// stop at the NUL.
const std::vector<std::string> HostileNames{
    "evil\n" + ForgedLine,
    "evil\r\n" + ForgedLine,
    "evil\r" + ForgedLine,
    std::string("nul\0tab\tesc\x1b"
                "del\x7f"
                "nel\xC2\x85",
                21),
    "bad\xFFutf8\xC0\xAF\xED\xA0\x80\xE2\x82",
    "quote\";semi;\n" + ForgedLine,
};

// Report host whose figures carry the name in every text field and in ten detected records, paths
// included, so the report has many places where a hostile name could break a line. Every other
// callback does nothing, and StartTavrel always returns a failure.
class ReportHost final : public WarningReportHost {
public:
    explicit ReportHost(std::string name) : name_(std::move(name)) {}
    void ShowMailPausing() override {}
    void MailReportEnded(bool, const std::string&) override {}
    void SaveGraphSnapshot(int) override {}
    ReportFigures CollectReportFigures() override {
        ReportFigures f;
        // The chained assignment gives all four labels the same name.
        f.ComputerName = f.CpuName = f.LabelTopProcess = f.LabelTPName = name_;
        f.DetectedCount = 12;
        DetectedReportRecord record;
        record.Name = record.Company = record.Description = record.TcpLocalIps = name_;
        record.Path = "/tmp/" + name_;
        f.NewestDetected.assign(10, record);
        return f;
    }
    void ExportDetectedList() override {}
    void ReportWritten() override {}
    Result<std::unique_ptr<StartedProgram>> StartTavrel(const fs::path&) override {
        return Result<std::unique_ptr<StartedProgram>>::Failure("not started here");
    }
    void SetInfo(const std::string&) override {}
    void SetWarning(const std::string&) override {}
    void PlaySound(const std::string&) override {}
    void AddEventLogLine(const std::string&) override {}

private:
    std::string name_;
};

// Process-pass seams that report an antivirus as detected, find no earlier check and do nothing in
// their other hooks; the process-list writer needs them only to build its snapshot.
class NoPassSeams final : public ProcessPassSeams {
public:
    bool AntivirusDetected() const override { return true; }
    void RegisterAVCheck(const std::string&) override {}
    AVCheckLookup LookUpAVCheck(const std::string&) const override { return {}; }
    void RunDetectionPass(ProcessId, const std::string&, const std::string&, std::uint64_t) override {}
    void DetectAntivirus(const std::string&) override {}
};

// One writer of a line-based file: it writes name into a program folder and gives the file.
struct Writer {
    // Also used as the test instance's name, cut down to letters and digits by the generator at
    // the end of the file.
    const char* Label;
    // Must return the file it wrote. An empty path reads as an empty file, which fails the plain
    // run's non-empty check.
    std::function<fs::path(const fs::path& folder, const std::string& name)> Write;
};

// gtest finds this overload to print a Writer parameter, so messages show the label rather than
// the struct's raw bytes.
void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.Label; }

const Writer Writers[] = {
    {"event log",
     [](const fs::path& folder, const std::string& name) {
         DetectedEventLog log;
         // StartEventLog is expected to return an empty optional. The name then goes at the end of
         // a line that already looks like an event, so a line break in it would turn the forged
         // text into a second event.
         EXPECT_EQ(log.StartEventLog(folder, EncodeDateTime({2026, 12, 15, 10, 30, 0, 0})), std::nullopt);
         log.Append("2026.12.15_10:30:00 | NEW PROCESS FOUND: " + name);
         EXPECT_TRUE(log.SaveEventLog(folder));
         return folder / "tmp" / "DetectedLog.txt";
     }},
    {"warning report",
     [](const fs::path& folder, const std::string& name) {
         Settings settings;
         // Automatic warnings on, a countdown already at zero and the new-process flag set are the
         // conditions this writer gives MakeWarningReport so that it writes the report file.
         settings.CheckBoxAutoWarning = true;
         FixedClock clock{Now};
         ReportHost host(name);
         WarningReporter reporter(folder, settings, clock, Separators, "", host);
         int countdown = 0;
         WarningFlags flags;
         flags.NewProcessHit = true;
         reporter.MakeWarningReport(countdown, flags);
         return ReportFilePath(folder);
     }},
    {"CPU log",
     [](const fs::path& folder, const std::string& name) {
         FakePlatform platform;
         CpuLog log(folder, platform, Separators);
         // The name is used both as the CPU's name and as the process name of the logged sample.
         log.SetCPUName(name);
         log.LogCPUUsage(name, 95, 99, 50, Now);
         return CpuLogPath(folder);
     }},
    {"network monitor log",
     [](const fs::path& folder, const std::string& name) {
         NetworkMonitor monitor;
         monitor.Start(7);
         EndpointTables tables;
         // The name fills the field before each port, on both ends of the TCP row.
         tables.Tcp.push_back({5, name, 80, name, 443, 7});
         tables.Udp.push_back({name, 53, 7});
         monitor.Tick(tables);
         const fs::path file = MonitorLogPath(folder, MonitorLogFileName(Now, "x"));
         // The log is saved with WriteLinesCrlf, so this entry checks what the monitor puts into
         // its lines.
         EXPECT_TRUE(WriteLinesCrlf(file, monitor.Log()));
         return file;
     }},
    {"selection list",
     [](const fs::path& folder, const std::string& name) {
         ProcessSelection selection;
         selection.Add(name);
         // A plain second entry shows whether the hostile one merges into, or splits off from, the
         // line next to it.
         selection.Add("other");
         const fs::path file = folder / "tmp" / "selected.txt";
         EXPECT_TRUE(selection.SaveTo(file));
         return file;
     }},
    {"top list CSV",
     [](const fs::path& folder, const std::string& name) {
         EXPECT_TRUE(AppendTopList(folder, {"42", name, 4096, "/tmp/" + name, 1024, 50}, Now, Separators));
         return TopListPath(folder, Now);
     }},
    {"detected list CSV",
     [](const fs::path& folder, const std::string& name) {
         FakePlatform platform;
         DetectedCache cache;
         TDetectedProcData record;
         record.Name = name;
         record.Path = "/tmp/" + name;
         record.TcpLocalIPs = name;
         cache.AddDetected(record);
         EXPECT_TRUE(ExportDetectedList(cache, platform, KnownFingerprints{}, folder, Now));
         return DetectedListPath(folder, Now);
     }},
    {"process cache CSV",
     [](const fs::path& folder, const std::string& name) {
         ProcessBarTable bars;
         const int slot = bars.CreateBarObjects(42, name, Now);
         bars.SetPathHint(slot, "/tmp/" + name);
         const Result<fs::path> file = ExportProcCache(folder, bars, Now);
         EXPECT_TRUE(file);
         return file ? file.Value() : fs::path();
     }},
    {"process list CSV",
     [](const fs::path& folder, const std::string& name) {
         FakePlatform platform;
         platform.Processes = {{42, MakeText(name), 4096, {ImagePathKind::Found, MakeText("/tmp/" + name)}}};
         FixedClock clock{Now};
         Settings options;
         options.CheckBoxAutoExport = true;
         NoPassSeams seams;
         ProcessBarTable bars;
         ProcessList list;
         ProcessFigures figures;
         ProcessSnapshot snapshot(platform, clock, Separators, folder, options, seams, bars, list, figures);
         // With CheckBoxAutoExport on, the refresh writes csv/ProcList.csv, the path returned
         // below.
         snapshot.RefreshProcessSnapshot(true, {8 * 1024 * 1024, 42});
         return folder / "csv" / "ProcList.csv";
     }},
};

// Walks the line one UTF-8 sequence at a time. It fails on the first byte below 0x20 or equal to
// 0x7F, so a tab, CR or LF inside a line fails as well.
bool IsValidUtf8WithoutControls(std::string_view line) {
    for (std::size_t at = 0; at < line.size();) {
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte < 0x20 || byte == 0x7F) return false;
        // The lead byte fixes the sequence length, and 0x80–0xC1 and 0xF5–0xFF give 0 because they
        // can't start a sequence. For example, C3 A9 gives length 2; its second byte has the form
        // 10xxxxxx, so the walk moves on by 2.
        std::size_t length = byte < 0x80                    ? 1
                             : byte >= 0xC2 && byte <= 0xDF ? 2
                             : byte >= 0xE0 && byte <= 0xEF ? 3
                             : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                            : 0;
        // A sequence cut off by the end of the line fails here, before any continuation byte is
        // read.
        if (length == 0 || at + length > line.size()) return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(line[at + i]) & 0xC0) != 0x80) return false;
        // These second-byte bounds reject what the length rule alone lets through: C1 controls,
        // overlong forms after E0 and F0, surrogates after ED, and code points above U+10FFFF
        // after F4.
        if (byte == 0xC2 && static_cast<unsigned char>(line[at + 1]) < 0xA0) return false;  // C1
        if (byte == 0xE0 && static_cast<unsigned char>(line[at + 1]) < 0xA0) return false;
        if (byte == 0xED && static_cast<unsigned char>(line[at + 1]) > 0x9F) return false;
        if (byte == 0xF0 && static_cast<unsigned char>(line[at + 1]) < 0x90) return false;
        if (byte == 0xF4 && static_cast<unsigned char>(line[at + 1]) > 0x8F) return false;
        at += length;
    }
    return true;
}

// The file's lines, each of which must have ended with CR LF.
std::vector<std::string> CrlfLines(const fs::path& file) {
    // A file that can't be read counts as empty and gives no lines; the plain run's non-empty
    // check then catches it.
    const std::string bytes = ReadFileBytes(file).value_or("");
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A lone CR or LF doesn't end a line here. It stays inside the line and fails the control-byte
    // check.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    // After the last CR LF, start equals the size. Text after the last CR LF leaves start short
    // and is left out of the result.
    EXPECT_EQ(start, bytes.size()) << "the file ends without CR LF";
    return lines;
}

class HostileNamesInFiles : public ::testing::TestWithParam<Writer> {};

TEST_P(HostileNamesInFiles, EachLineStaysOneValidLine) {
    const Writer& writer = GetParam();
    test::TempFolder plainFolder{"tmp", "csv"};
    // The plain run sets the line count every hostile run must match. An empty result would make
    // that comparison prove nothing, hence the assert.
    const std::vector<std::string> plain = CrlfLines(writer.Write(plainFolder, "plain name"));
    ASSERT_FALSE(plain.empty());
    for (const std::string& name : HostileNames) {
        // Adds the escaped name to every failure raised inside the loop.
        SCOPED_TRACE(testing::PrintToString(name));
        // A fresh folder for each name, so a writer that appends never sees lines from an earlier
        // name and the counts stay comparable.
        test::TempFolder folder{"tmp", "csv"};
        const std::vector<std::string> lines = CrlfLines(writer.Write(folder, name));
        // The same lines as with a plain name: none split, none forged.
        EXPECT_EQ(lines.size(), plain.size());
        for (const std::string& line : lines) {
            EXPECT_TRUE(IsValidUtf8WithoutControls(line)) << testing::PrintToString(line);
            // A line that starts with ForgedLine means the text after a break became a line of its
            // own.
            EXPECT_FALSE(line.starts_with(ForgedLine)) << line;
        }
    }
}

// Test names keep only the label's letters and digits, so "top list CSV" becomes toplistCSV; gtest
// allows only alphanumerics and underscores in parameter names.
INSTANTIATE_TEST_SUITE_P(EveryWriter, HostileNamesInFiles, ::testing::ValuesIn(Writers),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.Label))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
}  // namespace korvane
