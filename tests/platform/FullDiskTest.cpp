#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "antivirus/AVCheckList.h"
#include "common/DateTime.h"
#include "common/TextFile.h"
#include "cpu/CpuLog.h"
#include "detection/DetectedCache.h"
#include "detection/DetectedEventLog.h"
#include "detection/FingerprintStore.h"
#include "monitor/WorkingFolders.h"
#include "platform/FileIo.h"
#include "platform/fake/FakePlatform.h"
#include "processes/TopList.h"
#include "settings/ExportSettings.h"
#include "settings/PasswordFile.h"
#include "settings/SettingsFile.h"
#include "support/FileBytes.h"
#include "support/FullFileSystem.h"
#include "views/ProcessListColumns.h"
#include "views/ProcessSelection.h"

// Every file the program keeps in its data folder, written on a file system that is really full:
// the write fails with the system's reason and the file's path, the old file stays byte for byte,
// no temporary file is left, and once there is room again the next write succeeds.
namespace korvane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string NoSpace = std::strerror(ENOSPC);
const DateTime Now = EncodeDateTime({2024, 3, 15, 14, 30, 5, 0});

// The temporary files of atomic writes left anywhere under folder.
std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

// Lengthens the file by one whole line so that its last page has only slackBytes free: an append
// then fills those bytes and fails on the next page, which is what has to be taken back.
void LeaveSlackInLastPage(const fs::path& file, std::size_t slackBytes) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t size = fs::file_size(file);
    const std::size_t end = (size + 3 + slackBytes + page - 1) / page * page - slackBytes;
    const std::string line = std::string(end - size - 2, 'p') + "\r\n";
    test::WriteBytes(file, test::ReadBytes(file) + line);
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk.Unavailable().empty()) GTEST_SKIP() << disk.Unavailable();
    }
    void Fill() {
        disk.Fill();
        ASSERT_FALSE(disk.HasRoom()) << "the file system still has room";
    }

    test::FullFileSystem disk;
};

// The three writes of the backend, each with its own kind of failure.
TEST_F(FullDisk, AnAtomicRewriteKeepsTheOldFileWhole) {
    const fs::path file = disk / "whole.txt";
    ASSERT_TRUE(WriteFileAtomic(file, "old content\r\n"));
    Fill();
    const Status failed = WriteFileAtomic(file, std::string(10000, 'n'));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.Error, file.string() + ": " + NoSpace);
    EXPECT_EQ(test::ReadBytes(file), "old content\r\n");
    EXPECT_THAT(Temporaries(disk), ::testing::IsEmpty());

    const Status created = WriteFileAtomic(disk / "new.txt", "x");
    EXPECT_FALSE(created);
    EXPECT_FALSE(fs::exists(disk / "new.txt")) << "a file that could not be written does not appear";
    EXPECT_THAT(Temporaries(disk), ::testing::IsEmpty());

    disk.Free();
    ASSERT_TRUE(WriteFileAtomic(file, "new content\r\n"));
    EXPECT_EQ(test::ReadBytes(file), "new content\r\n");
}

TEST_F(FullDisk, AnAppendThatStopsMidwayIsTakenBack) {
    const fs::path file = disk / "log.txt";
    ASSERT_TRUE(AppendLinesCrlf(file, {"first"}));
    LeaveSlackInLastPage(file, 4);
    const std::string before = test::ReadBytes(file);
    Fill();
    const Status failed = AppendLinesCrlf(file, {"a line longer than the room left"});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.Error, file.string() + ": " + NoSpace);
    EXPECT_EQ(test::ReadBytes(file), before) << "no half line";

    disk.Free();
    ASSERT_TRUE(AppendLinesCrlf(file, {"next"}));
    EXPECT_EQ(test::ReadBytes(file), before + "next\r\n");
}

TEST_F(FullDisk, AFileCreatedOnceAppearsWholeOrNotAtAll) {
    const fs::path file = disk / "day.csv";
    Fill();
    const Result<bool> failed = CreateLinesCrlfOnce(file, {"HEADER;LINE"});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.Error(), file.string() + ": " + NoSpace);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_THAT(Temporaries(disk), ::testing::IsEmpty());

    disk.Free();
    ASSERT_TRUE(CreateLinesCrlfOnce(file, {"HEADER;LINE"}));
    EXPECT_EQ(test::ReadBytes(file), "HEADER;LINE\r\n");
}

// The start's backup of the detected-process cache cannot be made: the load tells why and goes
// on, and the older backup stays.
TEST_F(FullDisk, TheCacheLoadsWithoutItsBackupAndTellsWhy) {
    fs::create_directory(disk / "tmp");
    DetectedCache earlier;
    TDetectedProcData record;
    record.Name = "earlier";
    record.Path = "/usr/bin/earlier";
    earlier.AddDetected(record);
    ASSERT_TRUE(earlier.SaveDetectedCache(disk));
    ASSERT_EQ(DetectedCache().LoadDetectedCache(disk), std::nullopt);
    record.Name = record.Path = "/usr/bin/later";
    earlier.AddDetected(record);
    ASSERT_TRUE(earlier.SaveDetectedCache(disk));
    const std::string backup = test::ReadBytes(DetectedCache::BackupPath(disk));

    Fill();
    DetectedCache cache;
    EXPECT_EQ(cache.LoadDetectedCache(disk), "Could not make automatic backup of the Detected.dat file! " +
                                                 DetectedCache::BackupPath(disk).string() + ": " + NoSpace);
    EXPECT_EQ(cache.DetectedCount(), 2);
    EXPECT_EQ(test::ReadBytes(DetectedCache::BackupPath(disk)), backup);
    EXPECT_THAT(Temporaries(disk), ::testing::IsEmpty());
}

// A disk so full that not even a folder can be made: the start tells which working folders are
// missing and why, since every later write into them fails for that reason.
TEST_F(FullDisk, WorkingFoldersThatCannotBeMadeAreTold) {
    Fill();
    disk.FillInodes();
    const std::optional<std::string> told = CreateWorkingFolders(disk.Path());
    ASSERT_TRUE(told);
    for (const char* folder : CreatedFolders)
        EXPECT_THAT(*told,
                    HasSubstr("Could not create the folder " + (disk / folder).string() + ": " + NoSpace));

    disk.Free();
    EXPECT_EQ(CreateWorkingFolders(disk.Path()), std::nullopt);
    for (const char* folder : CreatedFolders) EXPECT_TRUE(fs::is_directory(disk / folder)) << folder;
}

// One of the program's stored files with its own writer, as a run uses it: made once (loading
// what is there), then asked to save the content of a generation, giving what the user is told
// when that fails and nothing when it worked.
using SaveGeneration = std::function<std::optional<std::string>(int generation)>;

struct StoredWriter {
    const char* Name;
    std::vector<const char*> Files;  // in the data folder; the first is the one the message names
    bool Appends;
    std::function<SaveGeneration(const fs::path& data)> Open;
};

void PrintTo(const StoredWriter& writer, std::ostream* os) { *os << writer.Name; }

std::optional<std::string> Told(const Status& status) {
    return status ? std::nullopt : std::optional(status.Error);
}

std::vector<StoredWriter> StoredWriters() {
    return {
        {"SettingsIni",
         {"settings.ini"},
         false,
         [](const fs::path& data) -> SaveGeneration {
             auto store = std::make_shared<SettingsStore>(data / SettingsFileName);
             auto settings = std::make_shared<Settings>(store->Load({}).Values.value_or(Settings{}));
             return [=](int generation) {
                 settings->TrackBarVal = generation;
                 return Told(store->Save(*settings));
             };
         }},
        {"SettingsDat",
         {"settings.dat"},
         false,
         [](const fs::path& data) -> SaveGeneration {
             return [=](int generation) {
                 return Told(
                     WritePasswordFile(data / PasswordFileName, "secret " + std::to_string(generation)));
             };
         }},
        {"DetectedCache",
         {"tmp/Detected.dat", "tmp/Detected.dat.bak"},
         false,
         [](const fs::path& data) -> SaveGeneration {
             auto cache = std::make_shared<DetectedCache>();
             (void)cache->LoadDetectedCache(data);
             return [=](int generation) {
                 TDetectedProcData record;
                 record.Name = "program" + std::to_string(generation);
                 record.Path = "/usr/bin/" + record.Name;
                 record.FirstDetected = record.LastDetected = Now;
                 cache->AddDetected(record);
                 return Told(cache->SaveDetectedCache(data));
             };
         }},
        {"DetectedEventLog",
         {"tmp/DetectedLog.txt"},
         false,
         [](const fs::path& data) -> SaveGeneration {
             // The log belongs to a cache: without one a log found is dropped at the start.
             if (!fs::exists(DetectedCache::FilePath(data))) {
                 EXPECT_TRUE(DetectedCache().WriteRecords(DetectedCache::FilePath(data)));
             }
             auto log = std::make_shared<DetectedEventLog>();
             (void)log->StartEventLog(data, Now);
             return [=](int generation) {
                 log->Append(DetectedEventLog::EventLine(Now, "event " + std::to_string(generation)));
                 return Told(log->SaveEventLog(data));
             };
         }},
        {"AVCheck",
         {"tmp/AVCheck.dat", "tmp/AVCheckFingerprints.dat"},
         false,
         [](const fs::path& data) -> SaveGeneration {
             auto list = std::make_shared<AVCheckList>();
             (void)list->LoadAVCheck(data);
             return [=](int generation) {
                 const std::string path = "/usr/bin/checked" + std::to_string(generation);
                 list->RegisterAVCheck(path);
                 list->MarkAVCheck(path, "scan.log", Now,
                                   std::string(64, 'a' + static_cast<char>(generation)));
                 return Told(list->SaveAVCheck(data));
             };
         }},
        {"Fingerprints",
         {"tmp/Fingerprints.dat"},
         false,
         [](const fs::path& data) -> SaveGeneration {
             auto store = std::make_shared<FingerprintStore>();
             auto paths = std::make_shared<std::vector<std::string>>();
             (void)store->Load(data);
             return [=](int generation) {
                 paths->push_back("/usr/bin/hashed" + std::to_string(generation));
                 const FileStamp stamp{.SizeBytes = 100, .ModifiedNs = generation, .Inode = 7, .Device = 1};
                 (void)store->Take(paths->back(), stamp, std::string(64, 'b'), "1.0", Now);
                 return Told(store->Save(data, *paths));
             };
         }},
        {"ExportIni",
         {ExportFileName},
         false,
         [](const fs::path& data) -> SaveGeneration {
             auto store = std::make_shared<ExportSettingsStore>(data / ExportFileName);
             auto settings = std::make_shared<ExportSettings>(store->Load());
             return [=](int generation) {
                 settings->MetricsTopCount = generation;
                 return Told(store->Save(*settings));
             };
         }},
        {"ProcessListColumns",
         {ProcessListColumnsFileName},
         false,
         [](const fs::path& data) -> SaveGeneration {
             return [=](int generation) {
                 ProcessListColumns columns;
                 columns.SetHidden(generation % ProcessListColumnCount, true);
                 return Told(SaveProcessListColumns(data, columns));
             };
         }},
        {"SelectedProcesses",
         {"selected.ini"},
         false,
         [](const fs::path& data) -> SaveGeneration {
             auto selection = std::make_shared<ProcessSelection>();
             selection->LoadFrom(SelectionFilePath(data));
             return [=](int generation) {
                 selection->Add("program" + std::to_string(generation));
                 if (const Status saved = selection->SaveTo(SelectionFilePath(data)); !saved)
                     return std::optional(SelectionSaveErrorText(saved.Error));
                 return std::optional<std::string>();
             };
         }},
        {"CpuLog",
         {"tmp/CPULog.txt"},
         true,
         [](const fs::path& data) -> SaveGeneration {
             auto platform = std::make_shared<FakePlatform>();
             auto log = std::make_shared<CpuLog>(data, *platform, NumberSeparators{".", ","});
             // The log reads the platform at every header, so the platform lives as long as it.
             return [platform, log](int generation) {
                 return log->LogCPUUsage("CPU0", 90.0 + generation, 99.0, 50.0, Now).Error;
             };
         }},
        {"TopList",
         {"csv/TopList_20240315.csv"},
         true,
         [](const fs::path& data) -> SaveGeneration {
             return [=](int generation) {
                 const TopListEntry entry{
                     std::to_string(1000 + generation), "busy", 4096, "/usr/bin/busy", 8000000, 42};
                 return Told(AppendTopList(data, entry, Now, NumberSeparators{".", ","}));
             };
         }},
    };
}

class StoredFileOnAFullDisk : public FullDisk, public ::testing::WithParamInterface<StoredWriter> {};

TEST_P(StoredFileOnAFullDisk, FailsToldAndLeavesTheOldFileUntilThereIsRoom) {
    const StoredWriter& writer = GetParam();
    fs::create_directories(disk / "tmp");
    fs::create_directories(disk / "csv");
    const fs::path named = disk / writer.Files.front();

    // A first run saved its files; the run now under way loaded them.
    ASSERT_EQ(writer.Open(disk)(1), std::nullopt);
    const SaveGeneration save = writer.Open(disk);
    ASSERT_EQ(save(2), std::nullopt);
    if (writer.Appends) LeaveSlackInLastPage(named, 4);
    std::vector<std::string> before;
    for (const char* file : writer.Files) before.push_back(test::ReadBytes(disk / file));

    Fill();
    const std::optional<std::string> told = save(3);
    ASSERT_TRUE(told) << "the failure is told";
    EXPECT_THAT(*told, HasSubstr(named.string()));
    EXPECT_THAT(*told, HasSubstr(NoSpace));
    for (std::size_t i = 0; i < writer.Files.size(); ++i)
        EXPECT_EQ(test::ReadBytes(disk / writer.Files[i]), before[i]) << writer.Files[i] << " is as it was";
    EXPECT_THAT(Temporaries(disk), ::testing::IsEmpty());

    disk.Free();
    EXPECT_EQ(save(4), std::nullopt) << "the next save works once there is room";
    EXPECT_NE(test::ReadBytes(named), before.front());
    if (writer.Appends) {
        EXPECT_THAT(test::ReadBytes(named), ::testing::StartsWith(before.front()));
    }
    EXPECT_THAT(Temporaries(disk), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(DataFolder, StoredFileOnAFullDisk, ::testing::ValuesIn(StoredWriters()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace korvane
