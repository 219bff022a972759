#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/fake/HostNameGate.h"

namespace korvane {

// A platform whose answers the test sets beforehand, and which counts how often it was asked.
class FakePlatform final : public Platform {
public:
    Result<MemoryStatus> GetMemoryStatus() override;
    int ProcessorCount() override;
    // Hands out ProcessorSamples front first; an empty queue is a failure, so a test that takes
    // more samples than it scripted notices.
    Result<ProcessorTimes> SampleProcessorTimes() override;
    ProcessorDescription ReadProcessorDescription() override;
    std::string ComputerName() override;
    std::string UserName() override;
    // The name of the address in HostNames, or, while HeldHostNames is set, the gate's answer once
    // the test releases it; safe from any thread while the test leaves both alone.
    std::optional<std::string> HostNameOf(const std::string& address) override;
    std::filesystem::path ExecutablePath() override;
    std::string ExecutableSuffix() override;
    // The scripted file, "No such file or directory" for a path not in Files.
    Result<FileInfo> ReadFileInfo(const std::filesystem::path& path) override;
    // The packages of the scripted file, none for a path not in Files.
    std::vector<std::string> OwningPackages(const std::filesystem::path& path) override;
    // The scripted texts of the path, a failure for a path not in Versions.
    Result<VersionTexts> ReadVersionInfo(const std::filesystem::path& path) override;
    // The scripted picture of the path, a failure for a path not in Icons.
    Result<std::string> ExtractFirstIcon(const std::filesystem::path& path) override;
    // The scripted size of pid, 0 for a pid not in WorkingSets.
    std::uint64_t ReadWorkingSetSize(ProcessId pid) override;
    ProcessId CurrentProcessId() override;
    std::vector<ProcessSample> EnumerateProcesses() override;
    // Processes with the scripted Details of each PID (unread for a PID not in Details) and
    // MachineCpuTime.
    DetailedProcesses EnumerateProcessesWithDetails() override;
    // The path of the pid's entry in Processes; Gone for a pid not listed.
    ImagePath QueryProcessImagePath(ProcessId pid) override;
    // A source over ProcessEvents: what the test puts there is what the source gives.
    std::unique_ptr<ProcessEventSource> ListenToProcessEvents() override;
    std::string ImagePathWarningText() override;
    SystemProcesses SystemProcessIds() override;
    // The scripted size, a failure for a file not in FileSizes.
    Result<std::uint64_t> GetFileSize64(const std::filesystem::path& path) override;
    // The pid with its scripted start time from StartTimes; a failure for a pid not listed there.
    Result<ProcessIdentity> IdentifyProcess(ProcessId pid) override;
    // The rows of Endpoints whose owner is among pids, or EndpointError when that is set; the call
    // is counted and its pids recorded either way.
    Result<EndpointTables> ReadEndpoints(std::span<const ProcessId> pids) override;
    // Records the pid; fails with TerminateError when that is set, and with
    // ProcessNoLongerRunningText when StartTimes no longer gives the identity's start time.
    Status TerminateProcess(const ProcessIdentity& process) override;
    AntivirusSupport SupportedAntivirus() override;
    // Records the call; writes ProgramOutput to the output file and hands out a program that has
    // ended once ProgramEnded is set, with ProgramExitStatus. Fails with StartError when that is
    // set, writing nothing.
    Result<std::unique_ptr<StartedProgram>> StartProgram(const std::vector<std::string>& arguments,
                                                         const std::filesystem::path& outputFile) override;

    AutorunTexts AutorunWording() override { return Wording; }
    Status CreateAutorunEntry(const std::string& name, const std::filesystem::path& program,
                              const std::string& user) override;
    Status RemoveAutorunEntry(const std::string& name) override;
    bool AutorunTaskExists(const std::string& name, const std::filesystem::path& program) override;
    bool AutorunValueExists(const std::string& name) override { return AutorunValues.contains(name); }
    Result<ShortcutChange> EnsureDesktopShortcut(const std::string& name, const std::filesystem::path& target,
                                                 bool wanted) override;

    // The scripted announcements of started programs: whether they are available, the started
    // processes and drops not taken yet, and the executables marked as known. The starts of a
    // known executable are left out when taken, as the real sources leave them out.
    struct ProcessEventScript {
        bool Available = true;
        std::string UnavailableReason;
        StartedProcesses Pending;
        std::set<std::string> Known;
        int ForgetCalls = 0;
    };
    std::shared_ptr<ProcessEventScript> ProcessEvents = std::make_shared<ProcessEventScript>();

    // Scripted answers.
    Result<MemoryStatus> Memory = MemoryStatus{};
    std::deque<Result<ProcessorTimes>> ProcessorSamples;
    int Processors = 1;
    ProcessorDescription Processor;
    std::string Computer = "TESTHOST";
    std::string User = "tester";
    std::map<std::string, std::string> HostNames;
    std::shared_ptr<HostNameGate> HeldHostNames;
    std::filesystem::path Executable = "/opt/korvane/korvane";
    std::string Suffix;
    std::map<ProcessId, std::uint64_t> WorkingSets;
    ProcessId OwnProcessId = 4242;
    std::vector<ProcessSample> Processes;
    std::map<ProcessId, ProcessDetails> Details;
    std::optional<std::uint64_t> MachineCpuTime = 0;
    SystemProcesses System{0, "[System Idle Process - kernel threads]", 4,
                           "[Windows internal System process]", true};
    std::map<std::string, std::uint64_t> FileSizes;
    std::string PathWarning = "Try run as Admin!";
    std::map<ProcessId, std::uint64_t> StartTimes;  // the running processes a kill can identify
    std::map<std::string, FileInfo> Files;
    std::map<std::string, VersionTexts> Versions;
    std::string NoVersionText = "No version information: the file belongs to no installed package";
    std::map<std::string, std::string> Icons;  // PNG bytes by path
    std::string TerminateError;
    EndpointTables Endpoints;
    std::string EndpointError;
    int EndpointCalls = 0;
    std::vector<std::vector<ProcessId>> EndpointRequests;  // the pids of each call, in order
    std::vector<ProcessId> Terminated;
    AntivirusSupport Antivirus;  // no products unless a test gives some
    struct ProgramStart {
        std::vector<std::string> Arguments;
        std::filesystem::path OutputFile;
    };
    std::vector<ProgramStart> Started;
    std::string ProgramOutput;
    std::string StartError;
    std::shared_ptr<bool> ProgramEnded = std::make_shared<bool>(false);
    std::shared_ptr<std::optional<int>> ProgramExitStatus = std::make_shared<std::optional<int>>(0);

    // Login entries by name, with the program each starts, and the names of the second kind.
    std::map<std::string, std::filesystem::path> AutorunEntries;
    std::set<std::string> AutorunValues;
    std::string AutorunCreateError;         // not empty: creating fails with this text
    bool AutorunCreateTakesEffect = true;   // false: creating reports success, yet no entry appears
    std::string AutorunRemoveError;         // not empty: removing fails with this text
    std::vector<std::string> AutorunUsers;  // the user of every entry created
    std::map<std::string, std::filesystem::path> Shortcuts;  // launchers on the desktop by name
    std::string ShortcutError;                               // not empty: the launcher cannot be made
    AutorunTexts Wording{
        "Starts at login: entry",
        "Starts at login: value",
        "Starts at login: none",
        "Option hint",
        "Launcher hint",
        "A shortcut has been auto created on your Desktop and includes runas Admin privileges!",
        "Could not set",
        "Could not unset"};

    // How often each operation was called.
    int MemoryStatusCalls = 0;
    int ProcessorCountCalls = 0;
    int ProcessorSampleCalls = 0;
    int ProcessorInfoCalls = 0;
    int EnumerateCalls = 0;
    int DetailedEnumerateCalls = 0;
    int ImagePathCalls = 0;
    int FileInfoCalls = 0;
    int VersionCalls = 0;
    int IconCalls = 0;
};

}  // namespace korvane
