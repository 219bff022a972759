/*
 * Answers every platform question from public fields the test filled in beforehand, counting calls
 * and recording arguments where a test needs to check them. Path-keyed lookups go through
 * Utf8FromPath, so Files, Versions, Icons and FileSizes are keyed by the UTF-8 text of the path.
 * The process-event script, the program end flags and the host-name gate are held by shared_ptr,
 * so a source, program or asking thread handed out earlier keeps seeing what the test changes
 * afterwards.
 */
#include "platform/fake/FakePlatform.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "common/Utf8Path.h"

namespace korvane {

Result<MemoryStatus> FakePlatform::GetMemoryStatus() {
    ++MemoryStatusCalls;
    return Memory;
}

int FakePlatform::ProcessorCount() {
    ++ProcessorCountCalls;
    return Processors;
}

Result<ProcessorTimes> FakePlatform::SampleProcessorTimes() {
    ++ProcessorSampleCalls;
    if (ProcessorSamples.empty()) {
        return Result<ProcessorTimes>::Failure("no processor sample scripted");
    }
    // Each scripted entry, success or failure, is moved out and popped, so it is handed out once
    // and in the order queued.
    Result<ProcessorTimes> sample = std::move(ProcessorSamples.front());
    ProcessorSamples.pop_front();
    return sample;
}

ProcessorDescription FakePlatform::ReadProcessorDescription() {
    ++ProcessorInfoCalls;
    return Processor;
}

std::string FakePlatform::ComputerName() { return Computer; }

std::string FakePlatform::UserName() { return User; }

std::optional<std::string> FakePlatform::HostNameOf(const std::string& address) {
    // The gate is copied into a local before Pass blocks, so the asking thread's own reference
    // keeps it alive through the wait; while a gate is set, HostNames is never consulted.
    if (const std::shared_ptr<HostNameGate> gate = HeldHostNames) return gate->Pass();
    const auto found = HostNames.find(address);
    if (found == HostNames.end()) return std::nullopt;
    return found->second;
}

std::filesystem::path FakePlatform::ExecutablePath() { return Executable; }

std::string FakePlatform::ExecutableSuffix() { return Suffix; }

std::uint64_t FakePlatform::ReadWorkingSetSize(ProcessId pid) {
    const auto found = WorkingSets.find(pid);
    return found == WorkingSets.end() ? 0 : found->second;
}

ProcessId FakePlatform::CurrentProcessId() { return OwnProcessId; }

std::vector<ProcessSample> FakePlatform::EnumerateProcesses() {
    ++EnumerateCalls;
    return Processes;
}

DetailedProcesses FakePlatform::EnumerateProcessesWithDetails() {
    ++DetailedEnumerateCalls;
    // Details starts empty and is filled in Processes order, one entry per process, so Details[i]
    // belongs to Processes[i].
    DetailedProcesses table{Processes, {}, MachineCpuTime};
    for (const ProcessSample& process : Processes) {
        const auto found = Details.find(process.PID);
        table.Details.push_back(found == Details.end() ? ProcessDetails{} : found->second);
    }
    return table;
}

ImagePath FakePlatform::QueryProcessImagePath(ProcessId pid) {
    ++ImagePathCalls;
    // The first entry with the pid wins, and its path is returned as scripted, whatever its kind.
    for (const ProcessSample& process : Processes) {
        if (process.PID == pid) return process.Path;
    }
    return {ImagePathKind::Gone, MakeText("The parameter is incorrect")};
}

std::string FakePlatform::ImagePathWarningText() { return PathWarning; }

SystemProcesses FakePlatform::SystemProcessIds() { return System; }

Result<FileInfo> FakePlatform::ReadFileInfo(const std::filesystem::path& path) {
    ++FileInfoCalls;
    const auto found = Files.find(Utf8FromPath(path));
    if (found == Files.end()) return Result<FileInfo>::Failure("No such file or directory");
    return found->second;
}

std::vector<std::string> FakePlatform::OwningPackages(const std::filesystem::path& path) {
    const auto found = Files.find(Utf8FromPath(path));
    return found == Files.end() ? std::vector<std::string>{} : found->second.Packages;
}

Result<VersionTexts> FakePlatform::ReadVersionInfo(const std::filesystem::path& path) {
    ++VersionCalls;
    const auto found = Versions.find(Utf8FromPath(path));
    if (found == Versions.end()) return Result<VersionTexts>::Failure(NoVersionText);
    return found->second;
}

Result<std::string> FakePlatform::ExtractFirstIcon(const std::filesystem::path& path) {
    ++IconCalls;
    const auto found = Icons.find(Utf8FromPath(path));
    if (found == Icons.end()) return Result<std::string>::Failure("No icon");
    return found->second;
}

Result<std::uint64_t> FakePlatform::GetFileSize64(const std::filesystem::path& path) {
    const auto found = FileSizes.find(Utf8FromPath(path));
    if (found == FileSizes.end())
        return Result<std::uint64_t>::Failure("The system cannot find the file specified");
    return found->second;
}

Result<ProcessIdentity> FakePlatform::IdentifyProcess(ProcessId pid) {
    const auto found = StartTimes.find(pid);
    if (found == StartTimes.end()) return Result<ProcessIdentity>::Failure(ProcessNoLongerRunningText);
    return ProcessIdentity{pid, found->second};
}

Result<EndpointTables> FakePlatform::ReadEndpoints(std::span<const ProcessId> pids) {
    ++EndpointCalls;
    EndpointRequests.emplace_back(pids.begin(), pids.end());
    if (!EndpointError.empty()) return Result<EndpointTables>::Failure(EndpointError);
    // Membership is a linear search over pids, and rows keep the order of Endpoints. Example: pids
    // {7} with Tcp rows owned by 7, 9 and 7 give the two rows of 7 in their scripted order.
    const auto asked = [&](ProcessId pid) { return std::find(pids.begin(), pids.end(), pid) != pids.end(); };
    EndpointTables tables;
    for (const TcpEndpoint& row : Endpoints.Tcp)
        if (asked(row.OwningPID)) tables.Tcp.push_back(row);
    for (const UdpEndpoint& row : Endpoints.Udp)
        if (asked(row.OwningPID)) tables.Udp.push_back(row);
    return tables;
}

Status FakePlatform::TerminateProcess(const ProcessIdentity& process) {
    // TerminateError wins over everything else. Otherwise the start time must match as well: with
    // StartTimes[10] = 500, an identity {10, 499} fails as no longer running. Only successful
    // kills reach Terminated.
    if (!TerminateError.empty()) return Status::Failure(TerminateError);
    const auto found = StartTimes.find(process.PID);
    if (found == StartTimes.end() || found->second != process.StartTime)
        return Status::Failure(ProcessNoLongerRunningText);
    Terminated.push_back(process.PID);
    return Status::Success();
}

Status FakePlatform::CreateAutorunEntry(const std::string& name, const std::filesystem::path& program,
                                        const std::string& user) {
    // The user is recorded before the error check, so AutorunUsers lists failed attempts as well.
    AutorunUsers.push_back(user);
    if (!AutorunCreateError.empty()) return Status::Failure(AutorunCreateError);
    // With AutorunCreateTakesEffect false the call still succeeds, but AutorunTaskExists stays
    // false for the name; an existing name is overwritten with the new program.
    if (AutorunCreateTakesEffect) AutorunEntries[name] = program;
    return Status::Success();
}

Status FakePlatform::RemoveAutorunEntry(const std::string& name) {
    if (!AutorunRemoveError.empty()) return Status::Failure(AutorunRemoveError);
    AutorunEntries.erase(name);
    return Status::Success();
}

bool FakePlatform::AutorunTaskExists(const std::string& name, const std::filesystem::path& program) {
    const auto found = AutorunEntries.find(name);
    // The name alone is not enough: an entry left pointing at another program counts as missing.
    return found != AutorunEntries.end() && found->second == program;
}

Result<ShortcutChange> FakePlatform::EnsureDesktopShortcut(const std::string& name,
                                                           const std::filesystem::path& target, bool wanted) {
    if (!ShortcutError.empty()) return Result<ShortcutChange>::Failure(ShortcutError);
    // try_emplace leaves an existing launcher untouched, so a name already present with a
    // different target reports Unchanged and keeps its old target.
    if (wanted)
        return Shortcuts.try_emplace(name, target).second ? ShortcutChange::Created
                                                          : ShortcutChange::Unchanged;
    return Shortcuts.erase(name) != 0 ? ShortcutChange::Removed : ShortcutChange::Unchanged;
}

AntivirusSupport FakePlatform::SupportedAntivirus() { return Antivirus; }

namespace {

// Works directly on the test's ProcessEventScript, so the test and the source share one object:
// starts the test queues later are taken here, and Known and ForgetCalls can be checked from the
// test.
class ScriptedProcessEvents final : public ProcessEventSource {
public:
    explicit ScriptedProcessEvents(std::shared_ptr<FakePlatform::ProcessEventScript> script)
        : script_(std::move(script)) {}
    bool Available() const override { return script_->Available; }
    std::string UnavailableReason() const override { return script_->UnavailableReason; }
    void MarkKnown(const std::vector<std::string>& paths) override {
        script_->Known.insert(paths.begin(), paths.end());
    }
    void ForgetKnown() override {
        script_->Known.clear();
        ++script_->ForgetCalls;
    }
    StartedProcesses TakeStartedProcesses() override {
        // exchange empties Pending, so each queued start is taken once. Only starts whose path was
        // Found and is marked known are dropped; a path of another kind stays even when its text
        // matches a known one.
        StartedProcesses taken = std::exchange(script_->Pending, {});
        std::erase_if(taken.Processes, [this](const StartedProcess& process) {
            return process.Path.Kind == ImagePathKind::Found &&
                   script_->Known.contains(StringOf(process.Path.Text));
        });
        return taken;
    }

private:
    std::shared_ptr<FakePlatform::ProcessEventScript> script_;
};

}  // namespace

std::unique_ptr<ProcessEventSource> FakePlatform::ListenToProcessEvents() {
    return std::make_unique<ScriptedProcessEvents>(ProcessEvents);
}

namespace {

// Reads the flags it shares with the fake on every call, so setting *ProgramEnded after the start
// ends every program the fake handed out; until then ExitStatus is empty whatever
// ProgramExitStatus holds.
class ScriptedProgram final : public StartedProgram {
public:
    ScriptedProgram(std::shared_ptr<bool> ended, std::shared_ptr<std::optional<int>> exitStatus)
        : ended_(std::move(ended)), exitStatus_(std::move(exitStatus)) {}
    bool HasEnded() override { return *ended_; }
    std::optional<int> ExitStatus() override { return *ended_ ? *exitStatus_ : std::nullopt; }

private:
    std::shared_ptr<bool> ended_;
    std::shared_ptr<std::optional<int>> exitStatus_;
};

}  // namespace

Result<std::unique_ptr<StartedProgram>> FakePlatform::StartProgram(const std::vector<std::string>& arguments,
                                                                   const std::filesystem::path& outputFile) {
    // Recorded first, so Started lists failed calls as well.
    Started.push_back({arguments, outputFile});
    if (!StartError.empty()) return Result<std::unique_ptr<StartedProgram>>::Failure(StartError);
    // Truncated as a fresh log would be; the stream is closed, and its text flushed, when the
    // function returns.
    std::ofstream output(outputFile, std::ios::binary | std::ios::trunc);
    if (!output)
        return Result<std::unique_ptr<StartedProgram>>::Failure(Utf8FromPath(outputFile) +
                                                                ": cannot be created");
    output << ProgramOutput;
    return Result<std::unique_ptr<StartedProgram>>(
        std::make_unique<ScriptedProgram>(ProgramEnded, ProgramExitStatus));
}

}  // namespace korvane
