/*
 * Implements the Windows platform's system queries: memory, processor times and description,
 * computer and user names, reverse host lookups, and file metadata and sizes. Processor times come
 * from the registry's performance data first. When that has no processor object,
 * performanceDataHasProcessors_ is cleared, and this and every later call go straight to the
 * kernel's per-processor records through NtQuerySystemInformation. File metadata joins attributes,
 * timestamps turned into Unix milliseconds, and owner and group names read from the security
 * descriptor. Host lookups keep Windows Sockets started only for the call, through a scoped
 * object.
 */
#include "platform/windows/WindowsPlatform.h"

// windows.h comes before the headers that build on it (sockets first, where used).
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <winternl.h>
// clang-format on

#include <vector>

#include "platform/OwnProgram.h"
#include "platform/windows/PerformanceData.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsAntivirus.h"

namespace korvane {

using windows::Utf8;
using windows::Wide;

namespace {

// The kernel's per-processor times (SystemProcessorPerformanceInformation): kernel time includes
// idle time, all in 100-nanosecond ticks.
struct ProcessorPerformance {
    LARGE_INTEGER IdleTime;
    LARGE_INTEGER KernelTime;
    LARGE_INTEGER UserTime;
    // Never read, but they keep each record the size the kernel writes, so the array stride and
    // the byte count divided by the record size stay right.
    LARGE_INTEGER Reserved1[2];
    ULONG Reserved2;
};
// Passed as the first argument of the query so that it fills an array of ProcessorPerformance
// records.
constexpr int ProcessorPerformanceClass = 8;

using QuerySystemInformation = NTSTATUS(WINAPI*)(int, void*, ULONG, ULONG*);

// Reads twice: the first call asks only for the size in bytes, and the second fills a buffer that
// size. A missing value, a wrong type or a failed read gives empty text.
std::string RegistryText(HKEY root, const wchar_t* key, const wchar_t* value) {
    DWORD bytes = 0;
    if (::RegGetValueW(root, key, value, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return {};
    // One wide character more than the bytes asked for leaves room for a NUL the stored string may
    // lack; for example, 20 bytes give 11 characters.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegGetValueW(root, key, value, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
        return {};
    // Cuts at the first NUL, so neither the terminator nor spare room reaches the UTF-8 text.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return Utf8(text);
}

// The name of the account a security identifier stands for, or its S-1-... text when it has none.
std::string AccountName(PSID sid) {
    wchar_t name[256], domain[256];
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use{};
    // On success nameLength holds the name's length without its NUL, so the view takes exactly the
    // name; the domain is dropped.
    if (sid != nullptr && ::LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use)) {
        return Utf8(std::wstring_view(name, nameLength));
    }
    wchar_t* text = nullptr;
    std::string result;
    // The system allocates the string form, and LocalFree releases it; a null SID gives empty
    // text.
    if (sid != nullptr && ::ConvertSidToStringSidW(sid, &text)) {
        result = Utf8(text);
        ::LocalFree(text);
    }
    return result;
}

// Ticks less windows::UnixEpochTicks, divided by 10,000 ticks of 100 ns per millisecond; for
// example, 25,000 ticks past it give 2 ms, and a time before it gives a negative result.
std::int64_t UnixMilliseconds(const FILETIME& time) {
    return (static_cast<std::int64_t>(windows::Ticks(time)) -
            static_cast<std::int64_t>(windows::UnixEpochTicks)) /
           10'000;
}

// Windows Sockets for the length of one call; the library counts its starts.
class SocketsStarted {
public:
    SocketsStarted() {
        WSADATA data{};
        // Each successful start must be matched by one WSACleanup, which the destructor makes only
        // when this start succeeded.
        started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~SocketsStarted() {
        if (started_) ::WSACleanup();
    }
    // Copies are deleted so that two objects never clean up after one start.
    SocketsStarted(const SocketsStarted&) = delete;
    SocketsStarted& operator=(const SocketsStarted&) = delete;
    bool Started() const { return started_; }

private:
    bool started_ = false;
};

}  // namespace

Result<MemoryStatus> WindowsPlatform::GetMemoryStatus() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status)) {
        return Result<MemoryStatus>::Failure("GlobalMemoryStatusEx: " + windows::ErrorText(::GetLastError()));
    }
    return MemoryStatus{.MemoryLoad = status.dwMemoryLoad,
                        .TotalPhys = status.ullTotalPhys,
                        .AvailPhys = status.ullAvailPhys,
                        .TotalPageFile = status.ullTotalPageFile,
                        .AvailPageFile = status.ullAvailPageFile};
}

int WindowsPlatform::ProcessorCount() {
    // Counts processors in every processor group. A zero count becomes 1, so the kernel query
    // below never sizes an empty array.
    const DWORD count = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return count > 0 ? static_cast<int>(count) : 1;
}

Result<ProcessorTimes> WindowsPlatform::SampleProcessorTimes() {
    // The registry's performance data first; a system that gives no processor object there (Wine)
    // is asked for the kernel's per-processor times instead.
    if (performanceDataHasProcessors_) {
        // Starts at 64 KiB and doubles on ERROR_MORE_DATA, trying eight sizes up to 8 MiB before
        // this source is given up.
        std::string block(64 * 1024, '\0');
        std::optional<ProcessorTimes> times;
        for (int attempt = 0; attempt < 8 && !times; ++attempt) {
            DWORD bytes = static_cast<DWORD>(block.size());
            const LSTATUS error =
                ::RegQueryValueExW(HKEY_PERFORMANCE_DATA, windows::ProcessorObjectIndex, nullptr, nullptr,
                                   reinterpret_cast<BYTE*>(block.data()), &bytes);
            // Any other result ends the attempts; success whose data has no processor object
            // leaves times empty.
            if (error != ERROR_MORE_DATA) {
                if (error == ERROR_SUCCESS)
                    times = windows::ParseProcessorPerformanceData(std::string_view(block).substr(0, bytes));
                break;
            }
            block.resize(block.size() * 2);
        }
        ::RegCloseKey(HKEY_PERFORMANCE_DATA);
        if (times) return std::move(*times);
        // Atomic, so concurrent callers see the change; it is never set back, and the kernel query
        // below serves from here on.
        performanceDataHasProcessors_ = false;
    }

    // Looked up at run time in ntdll; a system without it fails here rather than at load.
    const auto query = reinterpret_cast<QuerySystemInformation>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (query == nullptr) return Result<ProcessorTimes>::Failure("NtQuerySystemInformation is missing");
    // One record for each active processor.
    std::vector<ProcessorPerformance> processors(static_cast<std::size_t>(ProcessorCount()));
    ULONG bytes = 0;
    const NTSTATUS status =
        query(ProcessorPerformanceClass, processors.data(),
              static_cast<ULONG>(processors.size() * sizeof(ProcessorPerformance)), &bytes);
    // A negative NTSTATUS is a failure, and fewer bytes than one record means no processor was
    // reported.
    if (status < 0 || bytes < sizeof(ProcessorPerformance)) {
        return Result<ProcessorTimes>::Failure("the processors' times: " +
                                               windows::ErrorText(::RtlNtStatusToDosError(status)));
    }
    // Trims to the records actually written, when fewer came back than were counted.
    processors.resize(bytes / sizeof(ProcessorPerformance));
    ProcessorTimes times;
    ProcessorInstanceTimes total;
    for (const ProcessorPerformance& processor : processors) {
        const ProcessorInstanceTimes instance{
            .Idle = static_cast<std::uint64_t>(processor.IdleTime.QuadPart),
            .Total = static_cast<std::uint64_t>(processor.KernelTime.QuadPart + processor.UserTime.QuadPart)};
        times.Instances.push_back(instance);
        total.Idle += instance.Idle;
        total.Total += instance.Total;
    }
    // The sum of all processors goes last, after every per-processor instance.
    times.Instances.push_back(total);
    return times;
}

ProcessorDescription WindowsPlatform::ReadProcessorDescription() {
    // Only the key of processor 0 is read.
    static constexpr wchar_t Key[] = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
    ProcessorDescription processor;
    // A value that cannot be read leaves its field empty instead of failing the whole description.
    processor.Name = RegistryText(HKEY_LOCAL_MACHINE, Key, L"ProcessorNameString");
    processor.Vendor = RegistryText(HKEY_LOCAL_MACHINE, Key, L"VendorIdentifier");
    processor.Identifier = RegistryText(HKEY_LOCAL_MACHINE, Key, L"Identifier");
    // ~MHz is read as a DWORD; when it cannot be read, MHz keeps its default.
    DWORD mhz = 0, bytes = sizeof mhz;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, Key, L"~MHz", RRF_RT_REG_DWORD, nullptr, &mhz, &bytes) ==
        ERROR_SUCCESS) {
        processor.MHz = mhz;
    }
    return processor;
}

std::string WindowsPlatform::ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    // On success, length is the number of characters copied, without the NUL.
    return ::GetComputerNameW(name, &length) ? Utf8(std::wstring_view(name, length)) : std::string();
}

std::string WindowsPlatform::UserName() {
    // Room for a user name of up to 256 characters plus its NUL.
    wchar_t name[257];
    DWORD length = 257;
    // The length given back counts the terminating NUL.
    return ::GetUserNameW(name, &length) && length > 0 ? Utf8(std::wstring_view(name, length - 1))
                                                       : std::string();
}

std::optional<std::string> WindowsPlatform::HostNameOf(const std::string& address) {
    const SocketsStarted sockets;
    if (!sockets.Started()) return std::nullopt;
    ADDRINFOW hints{};
    // AI_NUMERICHOST takes only address text, so no forward name lookup happens; AF_UNSPEC lets
    // both IPv4 and IPv6 through.
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = AF_UNSPEC;
    ADDRINFOW* found = nullptr;
    if (::GetAddrInfoW(Wide(address).c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
    wchar_t host[NI_MAXHOST];
    // Only the first result is asked about. NI_NAMEREQD makes an address without a name fail
    // instead of giving its numeric form.
    const int error = ::GetNameInfoW(found->ai_addr, static_cast<socklen_t>(found->ai_addrlen), host,
                                     NI_MAXHOST, nullptr, 0, NI_NAMEREQD);
    ::FreeAddrInfoW(found);
    if (error != 0) return std::nullopt;
    return Utf8(host);
}

std::filesystem::path WindowsPlatform::ExecutablePath() { return OwnExecutablePath(); }

std::string WindowsPlatform::ExecutableSuffix() { return ".exe"; }

Result<FileInfo> WindowsPlatform::ReadFileInfo(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return Result<FileInfo>::Failure(windows::Describe(path, ::GetLastError()));
    }
    FileInfo info;
    // The reparse point check comes before the folder check, so a linked folder is reported as a
    // symbolic link.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        info.Kind = FileKind::SymbolicLink;
    } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        info.Kind = FileKind::Folder;
    } else {
        info.Kind = FileKind::Regular;
    }
    // Joins the two 32-bit halves; for example, high 1 and low 0 give 4,294,967,296 bytes.
    info.SizeBytes = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    info.ModifiedUnixMs = UnixMilliseconds(data.ftLastWriteTime);
    info.AccessedUnixMs = UnixMilliseconds(data.ftLastAccessTime);
    // Windows keeps who may do what in access lists, not in bits: only the read-only attribute
    // maps onto them.
    info.Mode = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    PSID owner = nullptr, group = nullptr;
    PSECURITY_DESCRIPTOR security = nullptr;
    // Owner and group are best effort: if the query fails, both stay empty and the rest of the
    // info is still returned. The names are read before the descriptor that holds the SIDs is
    // freed.
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, &owner, &group,
                                nullptr, nullptr, &security) == ERROR_SUCCESS) {
        info.Owner = AccountName(owner);
        info.Group = AccountName(group);
        ::LocalFree(security);
    }
    return info;
}

// The path is not looked at; every file gets an empty list.
std::vector<std::string> WindowsPlatform::OwningPackages(const std::filesystem::path& /*path*/) { return {}; }

// The same attribute read as ReadFileInfo, keeping only the size.
Result<std::uint64_t> WindowsPlatform::GetFileSize64(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return Result<std::uint64_t>::Failure(windows::Describe(path, ::GetLastError()));
    }
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

ProcessId WindowsPlatform::CurrentProcessId() { return ::GetCurrentProcessId(); }

AntivirusSupport WindowsPlatform::SupportedAntivirus() { return WindowsAntivirusSupport(); }

}  // namespace korvane
