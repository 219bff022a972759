/*
 * Starts child programs that inherit only the chosen standard handles: input from the null device,
 * and output and errors to a given handle or else the null device. StartChild builds that launch.
 * RunToEnd gives it a pipe, collects its output and kills the child once it outlives a time bound.
 * StartProgram sends output to a file and wraps the process handle in WindowsStartedProgram, which
 * callers poll for the end and the exit status. A failed start leaves its reason in the thread's
 * last error.
 */
#include "platform/windows/WindowsPrograms.h"

#include <windows.h>

#include <vector>

#include "platform/windows/WideText.h"
#include "platform/windows/WindowsCommandLine.h"
#include "platform/windows/WindowsPlatform.h"

namespace korvane {

using windows::Handle;

namespace {

// Polled rather than waited on: both queries return at once.
class WindowsStartedProgram final : public StartedProgram {
public:
    explicit WindowsStartedProgram(Handle process) : process_(std::move(process)) {}

    bool HasEnded() override {
        // A zero timeout only tests whether the handle is signalled; a program that never started
        // counts as ended.
        return !process_.Valid() || ::WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0;
    }
    std::optional<int> ExitStatus() override {
        DWORD code = 0;
        // Nothing until the program has ended, so a running program's STILL_ACTIVE code is never
        // taken for its status.
        if (!HasEnded() || !process_.Valid() || !::GetExitCodeProcess(process_.Get(), &code))
            return std::nullopt;
        // An exit code of 2^31 or more, such as an NTSTATUS, comes out negative.
        return static_cast<int>(code);
    }

private:
    Handle process_;  // none when the program never started
};

Handle InheritableFile(const wchar_t* path, DWORD access, DWORD disposition) {
    // The handle is made inheritable so it can go in a child's handle list, and full sharing lets
    // others open the file meanwhile.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return Handle(::CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

namespace windows {

Handle StartChild(const std::vector<std::string>& arguments, HANDLE output) {
    // An empty list or program name fails with ERROR_BAD_ARGUMENTS as the last error, as the other
    // failures leave theirs.
    if (arguments.empty() || arguments[0].empty()) {
        ::SetLastError(ERROR_BAD_ARGUMENTS);
        return Handle();
    }
    const Handle input = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    // The null device is opened for output only when the caller gave none; nowhere stays in scope
    // until the child is created.
    const Handle nowhere =
        output == nullptr ? InheritableFile(L"NUL", GENERIC_WRITE, OPEN_EXISTING) : Handle();
    if (output == nullptr) output = nowhere.Get();
    if (!input.Valid() || output == nullptr) return Handle();

    // Only the standard handles are handed to the child, whatever else this process holds.
    HANDLE inherited[] = {input.Get(), output};
    // The first call only reports the bytes one attribute needs. The list lives in listBuffer
    // until it is deleted after CreateProcessW.
    SIZE_T listBytes = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &listBytes);
    std::vector<unsigned char> listBuffer(listBytes);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBuffer.data());
    if (!::InitializeProcThreadAttributeList(list, 1, 0, &listBytes)) return Handle();
    ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited,
                                nullptr, nullptr);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.Get();
    startup.StartupInfo.hStdOutput = output;
    startup.StartupInfo.hStdError = output;
    startup.lpAttributeList = list;

    // CreateProcessW may write into the command line, so it is kept in a modifiable string.
    std::wstring commandLine = CommandLineOf(arguments);
    // A path names the program itself; a bare name is looked up as the system looks up commands.
    const std::wstring program = Wide(arguments[0]);
    // A backslash, slash or drive colon marks a path; for example, C:\tools\a.exe is used as
    // given, while a.exe is searched for.
    const bool isPath = program.find_first_of(L"\\/:") != std::wstring::npos;
    PROCESS_INFORMATION started{};
    // Inheritance is on, but the handle list narrows it to input and output; CREATE_NO_WINDOW
    // keeps a console program from opening a window.
    const BOOL ok = ::CreateProcessW(isPath ? program.c_str() : nullptr, commandLine.data(), nullptr, nullptr,
                                     TRUE, CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                     &startup.StartupInfo, &started);
    // Saved before the list is deleted, so the caller sees CreateProcessW's own error.
    const DWORD error = ::GetLastError();
    ::DeleteProcThreadAttributeList(list);
    if (!ok) {
        ::SetLastError(error);
        return Handle();
    }
    ::CloseHandle(started.hThread);
    // The thread handle is closed and the caller owns the process handle.
    return Handle(started.hProcess);
}

std::optional<FinishedRun> RunToEnd(const std::vector<std::string>& arguments,
                                    std::chrono::milliseconds bound) {
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Both ends start inheritable; the reading end then loses that, so only the writing end can
    // reach the child.
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return std::nullopt;
    const Handle reader(readEnd);
    Handle writer(writeEnd);
    ::SetHandleInformation(reader.Get(), HANDLE_FLAG_INHERIT, 0);
    const Handle process = StartChild(arguments, writer.Get());
    // Only the child holds the writing end now, so the pipe ends when the child does.
    writer.Reset(nullptr);
    // If the start failed, reader is closed on return and nothing is read.
    if (!process.Valid()) return std::nullopt;

    FinishedRun run;
    const auto end = std::chrono::steady_clock::now() + bound;
    char buffer[4096];
    for (;;) {
        DWORD available = 0, got = 0;
        // Reads only what PeekNamedPipe reports waiting, so ReadFile never blocks while the child
        // runs; the loop drains before it waits again.
        if (::PeekNamedPipe(reader.Get(), nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            if (::ReadFile(reader.Get(), buffer, sizeof buffer, &got, nullptr))
                run.Output.append(buffer, got);
            continue;
        }
        // Waits up to 20 ms between checks of the pipe, so the loop neither spins nor leaves
        // output waiting long.
        const bool ended = ::WaitForSingleObject(process.Get(), 20) == WAIT_OBJECT_0;
        if (ended) {
            // After the end, reads until the pipe is empty and broken, keeping output written just
            // before the exit.
            while (::ReadFile(reader.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
                run.Output.append(buffer, got);
            }
            break;
        }
        // Past the bound the child is killed and no run is returned, even if output was already
        // read.
        if (std::chrono::steady_clock::now() >= end) {
            ::TerminateProcess(process.Get(), 1);
            return std::nullopt;
        }
    }
    ::GetExitCodeProcess(process.Get(), &run.ExitCode);
    return run;
}

}  // namespace windows

Result<std::unique_ptr<StartedProgram>> WindowsPlatform::StartProgram(
    const std::vector<std::string>& arguments, const std::filesystem::path& outputFile) {
    using Started = Result<std::unique_ptr<StartedProgram>>;
    // CREATE_ALWAYS empties an existing file or makes a new one.
    const Handle output = InheritableFile(outputFile.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    if (!output.Valid()) return Started::Failure(windows::Describe(outputFile, ::GetLastError()));
    Handle process = windows::StartChild(arguments, output.Get());
    if (!process.Valid()) {
        // The reason goes where the program's own errors would have gone.
        const std::string text = (arguments.empty() ? std::string() : arguments[0] + ": ") +
                                 windows::ErrorText(::GetLastError()) + "\r\n";
        DWORD written = 0;
        ::WriteFile(output.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    // A failed start still gives success, holding an object with no process: it reports that it
    // has ended with no exit status, and its output file holds the reason.
    return Started(std::make_unique<WindowsStartedProgram>(std::move(process)));
}

}  // namespace korvane
