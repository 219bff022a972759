/*
 * Starts and closes a MonitorSession while something unreadable stands at a stored file's path: a
 * FIFO, a folder, or a file with no permissions. It checks that the user is told and that the
 * blocker is left untouched. The session is wired from a KorvaneContext, ProcessSnapshot and
 * MonitorCycle over a fake platform, clock and random. StoredFileSeams routes the check list and
 * detected cache to their real loaders and savers. Between start and close the test changes
 * options, cache, check list and event log, so every stored file has new content to write.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "antivirus/AVCheckList.h"
#include "detection/DetectedCache.h"
#include "monitor/MonitorSession.h"
#include "platform/fake/FakePlatform.h"
#include "support/RecordingServices.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"
#include "support/TestDoubles.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The stored files' real owners behind the session's seams; the rest does nothing.
class StoredFileSeams final : public SubsystemSeams {
public:
    bool AntivirusDetected() const override { return false; }
    const TAntivirInfo& AntivirInfo() const override { return antivirus; }
    void RegisterAVCheck(const std::string& path) override { checkList.RegisterAVCheck(path); }
    AVCheckLookup LookUpAVCheck(const std::string& path) const override {
        return checkList.LookUpAVCheck(path);
    }
    void RunDetectionPass(ProcessId, const std::string&, const std::string&, std::uint64_t) override {}
    void DetectAntivirus(const std::string&) override {}
    // Loading and saving go to the real AVCheckList and DetectedCache, so the blocked paths are
    // met by the same code that handles those files.
    std::optional<std::string> LoadAVCheckList(const fs::path& folder) override {
        return checkList.LoadAVCheck(folder);
    }
    std::optional<std::string> LoadDetectedCache(const fs::path& folder) override {
        return cache.LoadDetectedCache(folder);
    }
    Status SaveAVCheckList(const fs::path& folder) override { return checkList.SaveAVCheck(folder); }
    Status SaveDetectedCache(const fs::path& folder) override { return cache.SaveDetectedCache(folder); }
    void StartProcessScan(const std::string&) override {}
    bool StartMemoryScan() override { return false; }
    std::optional<std::string> ProcessSnapshotDone() override { return std::nullopt; }
    int NewProcessCount() const override { return 0; }
    void ClearNewProcessCount() override {}
    void MakeWarningReport(int&, WarningFlags&) override {}

    TAntivirInfo antivirus;
    AVCheckList checkList;
    DetectedCache cache;
};

// What stands where a stored file belongs. A folder and a FIFO cannot be read by root either; a
// file without read permission can, so that row needs a normal user.
enum class Blocker { Fifo, Folder, NoPermission };

struct UnreadableCase {
    const char* File;
    Blocker Kind;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.File
        << (c.Kind == Blocker::Fifo     ? " as a FIFO"
            : c.Kind == Blocker::Folder ? " as a folder"
                                        : " unreadable");
}

// Reads the whole file in binary mode, so the CR LF in the test content compares byte for byte.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class UnreadableStoredFile : public testing::TestWithParam<UnreadableCase> {
protected:
    test::TempFolder folder{"tmp"};
    FakePlatform platform;
    FixedClock clock;
    ScriptedRandom random;
    StoredFileSeams seams;
    RecordingHost host;
    test::RecordingServices services;
    std::unique_ptr<KorvaneContext> ctx;
    std::unique_ptr<ProcessSnapshot> snapshot;
    std::unique_ptr<MonitorCycle> cycle;
    std::unique_ptr<MonitorSession> session;

    // Processors is set before the context is built. The objects are made in this order because
    // each later one takes references into ctx, snapshot or cycle.
    void SetUp() override {
        platform.Processors = 1;
        ctx = std::make_unique<KorvaneContext>(PortableFolders(folder), platform, clock, random,
                                               NumberSeparators{".", ","});
        snapshot = std::make_unique<ProcessSnapshot>(platform, clock, ctx->Separators, ctx->ProgramFolder,
                                                     ctx->Options, seams, ctx->Bars, ctx->ProcList,
                                                     ctx->State.Processes);
        cycle = std::make_unique<MonitorCycle>(ctx->State, ctx->Memory, ctx->Cpu, ctx->CPULog, *snapshot,
                                               ctx->Options, host, services, seams, clock, random,
                                               NumberSeparators{".", ","});
        session = std::make_unique<MonitorSession>(*ctx, seams, *cycle);
    }
};

// A stored file that is there but cannot be read is told at the start, and after a run that
// changed what it holds and a close, it is exactly as it was.
TEST_P(UnreadableStoredFile, IsToldAndLeftAsItWasAfterAStartAndAClose) {
    const UnreadableCase& c = GetParam();
    // A file without read permission only blocks a normal user, so that row is skipped where
    // permission bits keep no owner out.
    if (c.Kind == Blocker::NoPermission && !test::PermissionBitsKeepOwnerOut())
        GTEST_SKIP() << "permission bits keep no owner out here (root, or Windows); the FIFO and folder rows "
                        "cover the rule";
    // With the system's separator, as the program names the file.
    const fs::path path = (folder / c.File).make_preferred();
    const std::string content = "held content\r\n";
    switch (c.Kind) {
        case Blocker::Fifo:
            if (!test::MakeFifo(path)) GTEST_SKIP() << "this file system has no FIFOs";
            break;
        case Blocker::Folder:
            // The folder holds a file so that its content can be compared after the close.
            fs::create_directory(path);
            std::ofstream(path / "inside", std::ios::binary) << content;
            break;
        case Blocker::NoPermission:
            std::ofstream(path, std::ios::binary) << content;
            // perms::none removes every permission, the owner's read included.
            fs::permissions(path, fs::perms::none);
            break;
    }

    // Starts with one screen. Some message must name the full path and say the file will not be
    // written over.
    const SessionStartView view = session->Start({{1920, 1080, true}});
    const auto told =
        std::find_if(view.Messages.begin(), view.Messages.end(), [&](const std::string& message) {
            return message.find(path.string()) != std::string::npos &&
                   message.find("will not be written over") != std::string::npos;
        });
    EXPECT_NE(told, view.Messages.end()) << "the user is told of " << c.File;

    // The run changes every stored file's content.
    ctx->Options.TrackBarVal = 30;
    TDetectedProcData record;
    record.Name = "new";
    record.Path = "/bin/new";
    seams.cache.AddDetected(record);
    seams.checkList.RegisterAVCheck("/bin/new");
    seams.checkList.MarkAVCheck("/bin/new", "scan.log", clock.now);
    ctx->EventLog.Append("a line of this run");
    // Close comes after all the changes, and every blocker must still be as it was.
    session->Close();

    switch (c.Kind) {
        case Blocker::Fifo:
            EXPECT_TRUE(fs::is_fifo(path));
            break;
        case Blocker::Folder:
            ASSERT_TRUE(fs::is_directory(path));
            EXPECT_EQ(Bytes(path / "inside"), content);
            break;
        case Blocker::NoPermission:
            // The permissions must still be none. Owner read is then given back only so the
            // content can be read and compared.
            EXPECT_EQ(fs::status(path).permissions(), fs::perms::none);
            fs::permissions(path, fs::perms::owner_read);
            EXPECT_EQ(Bytes(path), content);
            break;
    }
}

// Four stored files times three blockers make twelve cases.
std::vector<UnreadableCase> EveryStoredFileAndBlocker() {
    std::vector<UnreadableCase> cases;
    for (const char* file : {"settings.ini", "tmp/Detected.dat", "tmp/DetectedLog.txt", "tmp/AVCheck.dat"})
        for (const Blocker kind : {Blocker::Fifo, Blocker::Folder, Blocker::NoPermission})
            cases.push_back({file, kind});
    return cases;
}

std::string CaseName(const testing::TestParamInfo<UnreadableCase>& info) {
    std::string name = fs::path(info.param.File).filename().string();
    std::erase(name, '.');
    static constexpr const char* Kinds[] = {"Fifo", "Folder", "NoPermission"};
    return name + Kinds[static_cast<int>(info.param.Kind)];
}

INSTANTIATE_TEST_SUITE_P(StoredFiles, UnreadableStoredFile, testing::ValuesIn(EveryStoredFileAndBlocker()),
                         CaseName);

}  // namespace
}  // namespace korvane
