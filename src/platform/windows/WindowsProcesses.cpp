// windows.h comes before the headers that build on it (sockets first, where used).
// clang-format off
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>
// clang-format on

#include <vector>

#include "platform/windows/WideText.h"
#include "platform/windows/WindowsPlatform.h"

namespace korvane {

using windows::Handle;
using windows::Utf8;

namespace {

constexpr ProcessId IdlePID = 0;
constexpr ProcessId SystemPID = 4;
// The unit of the process times: 100 nanoseconds.
constexpr double TicksPerSecond = 1e7;

// Opening fails with an invalid parameter when no process has the PID any more.
ImagePath OpenFailure(DWORD error) {
    if (error == ERROR_INVALID_PARAMETER) return {ImagePathKind::Gone, {}};
    return {ImagePathKind::Failed, MakeText(windows::ErrorText(error))};
}

ImagePath ImagePathOf(HANDLE process) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = static_cast<DWORD>(buffer.size());
        if (::QueryFullProcessImageNameW(process, 0, buffer.data(), &length)) {
            return {ImagePathKind::Found, MakeText(Utf8(std::wstring_view(buffer.data(), length)))};
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER || buffer.size() >= 32768) {
            // A process that has exited but is still held open has no image any more.
            DWORD code = 0;
            if (::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE)
                return {ImagePathKind::Gone, {}};
            return {ImagePathKind::Failed, MakeText(windows::ErrorText(error))};
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::uint64_t WorkingSetOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return ::GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

// The creation time and the user plus kernel time of the process, in 100-nanosecond ticks.
bool ProcessTimes(HANDLE process, std::uint64_t& created, std::uint64_t& cpu) {
    FILETIME creation{}, exit{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &creation, &exit, &kernel, &user)) return false;
    created = windows::Ticks(creation);
    cpu = windows::Ticks(kernel) + windows::Ticks(user);
    return true;
}

std::string OwnerOf(HANDLE process) {
    HANDLE tokenHandle = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &tokenHandle)) return {};
    const Handle token(tokenHandle);
    DWORD bytes = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &bytes);
    std::vector<unsigned char> buffer(bytes);
    if (bytes == 0 || !::GetTokenInformation(token.Get(), TokenUser, buffer.data(), bytes, &bytes)) return {};
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    wchar_t name[256], domain[256];
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use{};
    if (!::LookupAccountSidW(nullptr, user->User.Sid, name, &nameLength, domain, &domainLength, &use))
        return {};
    return Utf8(std::wstring_view(name, nameLength));
}

// The class under which Windows 8.1 and later give a process's command line to a handle with only
// limited query rights; older SDK headers do not name it.
constexpr auto ProcessCommandLineInformation = static_cast<PROCESSINFOCLASS>(60);
constexpr ULONG CommandLineAnswerMaxBytes = 1u << 20;

// The command line the process was started with. On Windows it is one text, which the program
// splits itself; it is given ended by a NUL, as the last argument of a Linux command line is.
// Empty where the system refuses it (a protected process, a system before Windows 8.1).
std::string ReadCommandLine(HANDLE process) {
    std::vector<unsigned char> answer(1024);
    for (;;) {
        ULONG needed = 0;
        const NTSTATUS status =
            ::NtQueryInformationProcess(process, ProcessCommandLineInformation, answer.data(),
                                        static_cast<ULONG>(answer.size()), &needed);
        if (status >= 0) break;
        // Too small an answer says how much it needs; any other failure needs nothing.
        if (needed <= answer.size() || needed > CommandLineAnswerMaxBytes) return {};
        answer.resize(needed);
    }
    // The answer is a UNICODE_STRING whose text follows it in the same buffer.
    const auto* line = reinterpret_cast<const UNICODE_STRING*>(answer.data());
    const auto* text = reinterpret_cast<const unsigned char*>(line->Buffer);
    if (line->Length == 0 || text < answer.data() + sizeof *line || text > answer.data() + answer.size() ||
        line->Length > answer.data() + answer.size() - text) {
        return {};
    }
    return Utf8(std::wstring_view(line->Buffer, line->Length / sizeof(wchar_t))) + '\0';
}

Handle OpenForQuery(ProcessId pid, DWORD extraRights = 0) {
    return Handle(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | extraRights, FALSE, pid));
}

// Every process of a Toolhelp snapshot with its name; each listed process is opened once for the
// path, working set and times, and when details is given its owner and command line.
std::vector<ProcessSample> Enumerate(std::vector<ProcessDetails>* details) {
    std::vector<ProcessSample> processes;
    Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.Valid()) return processes;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
         more = ::Process32NextW(snapshot.Get(), &entry)) {
        ProcessSample sample{.PID = entry.th32ProcessID,
                             .ImageName = MakeText(Utf8(entry.szExeFile)),
                             .WorkingSetBytes = 0,
                             .Path = {}};
        ProcessDetails detail;
        if (sample.PID == IdlePID || sample.PID == SystemPID) {
            sample.Path = {ImagePathKind::Failed, {}};
        } else if (const Handle process = OpenForQuery(sample.PID); process.Valid()) {
            sample.Path = ImagePathOf(process.Get());
            sample.WorkingSetBytes = WorkingSetOf(process.Get());
            std::uint64_t cpuTicks = 0;
            const bool timed = ProcessTimes(process.Get(), sample.StartTime, cpuTicks);
            sample.CpuSeconds = static_cast<double>(cpuTicks) / TicksPerSecond;
            if (details != nullptr) {
                detail.Read = timed;
                detail.StartTime = sample.StartTime;
                detail.CpuTime = cpuTicks;
                detail.User = OwnerOf(process.Get());
                detail.CommandLine = ReadCommandLine(process.Get());
            }
        } else {
            sample.Path = OpenFailure(::GetLastError());
        }
        if (sample.Path.Kind == ImagePathKind::Gone) continue;
        processes.push_back(std::move(sample));
        if (details != nullptr) details->push_back(std::move(detail));
    }
    return processes;
}

}  // namespace

std::uint64_t WindowsPlatform::ReadWorkingSetSize(ProcessId pid) {
    const Handle process = OpenForQuery(pid);
    return process.Valid() ? WorkingSetOf(process.Get()) : 0;
}

std::vector<ProcessSample> WindowsPlatform::EnumerateProcesses() { return Enumerate(nullptr); }

DetailedProcesses WindowsPlatform::EnumerateProcessesWithDetails() {
    DetailedProcesses result;
    result.Processes = Enumerate(&result.Details);
    // The time every processor has counted together: kernel time holds idle time.
    FILETIME idle{}, kernel{}, user{};
    if (::GetSystemTimes(&idle, &kernel, &user))
        result.MachineCpuTime = windows::Ticks(kernel) + windows::Ticks(user);
    return result;
}

namespace {

class NoProcessEvents final : public ProcessEventSource {
public:
    bool Available() const override { return false; }
    std::string UnavailableReason() const override { return "not available on Windows"; }
    void MarkKnown(const std::vector<std::string>&) override {}
    void ForgetKnown() override {}
    StartedProcesses TakeStartedProcesses() override { return {}; }
};

}  // namespace

std::unique_ptr<ProcessEventSource> WindowsPlatform::ListenToProcessEvents() {
    return std::make_unique<NoProcessEvents>();
}

ImagePath WindowsPlatform::QueryProcessImagePath(ProcessId pid) {
    const Handle process = OpenForQuery(pid);
    if (!process.Valid()) return OpenFailure(::GetLastError());
    return ImagePathOf(process.Get());
}

std::string WindowsPlatform::ImagePathWarningText() {
    // An elevated program opens every process a user can see; what it cannot open no right would.
    HANDLE tokenHandle = nullptr;
    TOKEN_ELEVATION elevation{};
    DWORD bytes = 0;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &tokenHandle)) {
        const Handle token(tokenHandle);
        if (::GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof elevation, &bytes) &&
            elevation.TokenIsElevated != 0) {
            return {};
        }
    }
    return "The executables of other users' processes can be read only when Korvane runs as administrator.";
}

SystemProcesses WindowsPlatform::SystemProcessIds() {
    return {IdlePID, "[System Idle Process - kernel threads]", SystemPID, "[Windows internal System process]",
            true};
}

Result<ProcessIdentity> WindowsPlatform::IdentifyProcess(ProcessId pid) {
    const Handle process = OpenForQuery(pid);
    std::uint64_t created = 0, cpu = 0;
    DWORD code = 0;
    if (!process.Valid() || !ProcessTimes(process.Get(), created, cpu) ||
        (::GetExitCodeProcess(process.Get(), &code) && code != STILL_ACTIVE)) {
        return Result<ProcessIdentity>::Failure(ProcessNoLongerRunningText);
    }
    return ProcessIdentity{pid, created};
}

Status WindowsPlatform::TerminateProcess(const ProcessIdentity& identity) {
    const Handle process = OpenForQuery(identity.PID, PROCESS_TERMINATE | SYNCHRONIZE);
    if (!process.Valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_INVALID_PARAMETER) return Status::Failure(ProcessNoLongerRunningText);
        return Status::Failure(windows::ErrorText(error));
    }
    // The handle holds this very process: from here its PID cannot pass to another one.
    std::uint64_t created = 0, cpu = 0;
    DWORD code = 0;
    if (!ProcessTimes(process.Get(), created, cpu) || created != identity.StartTime ||
        (::GetExitCodeProcess(process.Get(), &code) && code != STILL_ACTIVE)) {
        return Status::Failure(ProcessNoLongerRunningText);
    }
    if (!::TerminateProcess(process.Get(), 1)) return Status::Failure(windows::ErrorText(::GetLastError()));
    return Status::Success();
}

}  // namespace korvane
