// windows.h comes before the headers that build on it (sockets first, where used).
// clang-format off
#include <windows.h>
#include <aclapi.h>
#include <io.h>
#include <sddl.h>
// clang-format on

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/FileIo.h"
#include "platform/StoredFileReading.h"
#include "platform/windows/WideText.h"

namespace korvane {

namespace {

using windows::Describe;
using windows::Handle;

// Other openers may read, write, rename or delete the file while this handle is open.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Errors meaning the path names nothing that can be reached; any other error, such as access
// denied, leaves open whether the file exists.
bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_BAD_NETPATH || error == ERROR_INVALID_DRIVE;
}

// WriteFile takes a DWORD length, so at most 1 GiB goes per call; a short write only moves the
// view on. Returns the first error, or ERROR_SUCCESS, also for empty input.
DWORD WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), piece, &written, nullptr)) return ::GetLastError();
        bytes.remove_prefix(written);
    }
    return ERROR_SUCCESS;
}

// The security identifier of the user this process runs as, in its S-1-... form.
std::wstring CurrentUserSid() {
    HANDLE tokenHandle = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &tokenHandle)) return {};
    const Handle token(tokenHandle);
    DWORD bytes = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &bytes);
    std::string buffer(bytes, '\0');
    wchar_t* text = nullptr;
    if (bytes == 0 || !::GetTokenInformation(token.Get(), TokenUser, buffer.data(), bytes, &bytes) ||
        !::ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
        return {};
    }
    // The text came from ConvertSidToStringSidW, so it is copied and then freed with LocalFree.
    std::wstring sid = text;
    ::LocalFree(text);
    return sid;
}

// A security descriptor that lets only this user in, inheriting nothing from the folder, for files
// holding an account. The user is named by identifier, not as "the owner's rights", which not every
// system knows.
class OwnerOnlySecurity {
public:
    // The descriptor holds a protected list (P, so nothing is inherited) with one rule allowing
    // full access to this user's identifier. When the identifier or the conversion fails,
    // descriptor_ stays null.
    OwnerOnlySecurity() {
        const std::wstring sid = CurrentUserSid();
        if (!sid.empty()) {
            ::ConvertStringSecurityDescriptorToSecurityDescriptorW((L"D:P(A;;FA;;;" + sid + L")").c_str(),
                                                                   SDDL_REVISION_1, &descriptor_, nullptr);
        }
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = descriptor_;
        attributes_.bInheritHandle = FALSE;
    }
    ~OwnerOnlySecurity() {
        if (descriptor_ != nullptr) ::LocalFree(descriptor_);
    }
    OwnerOnlySecurity(const OwnerOnlySecurity&) = delete;
    OwnerOnlySecurity& operator=(const OwnerOnlySecurity&) = delete;
    // Null when no descriptor was made, so the file then gets the system's default security
    // instead of failing.
    SECURITY_ATTRIBUTES* Attributes() { return descriptor_ != nullptr ? &attributes_ : nullptr; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

// A new file beside the target with a name no one else uses: "<name>.tmp-" and six letters or digits.
Handle CreateTemporaryBeside(const std::filesystem::path& path, std::filesystem::path& temporary,
                             SECURITY_ATTRIBUTES* security = nullptr) {
    // A 64-bit linear congruential generator is seeded from the performance counter, the process
    // and the thread; each letter takes bits 33 and up, modulo the 62 letters and digits.
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    std::uint64_t state = static_cast<std::uint64_t>(counter.QuadPart) ^
                          (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^
                          static_cast<std::uint64_t>(::GetCurrentThreadId());
    // CREATE_NEW fails on a taken name, and only that error leads to a new name, for up to 100
    // tries; any other error stops at once. On failure the last error is set again and an invalid
    // handle returned, with temporary holding the last name tried.
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
         ++attempt) {
        std::wstring name = path.filename().native() + L".tmp-";
        for (int i = 0; i < 6; ++i) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            name += static_cast<wchar_t>(Alphabet[(state >> 33) % (sizeof Alphabet - 1)]);
        }
        temporary = path.parent_path() / name;
        // Share mode 0: no one else may open the temporary while it is written.
        Handle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, security, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Valid()) return file;
        error = ::GetLastError();
    }
    ::SetLastError(error);
    return Handle();
}

std::uint64_t Join(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

// FILETIME counts 100 ns from 1601; the stamp counts nanoseconds from 1970.
std::int64_t UnixNanoseconds(const FILETIME& time) {
    // The ticks between the two starting points; a FILETIME of exactly this value gives 0, and one
    // 10,000,000 ticks later gives 1,000,000,000 ns. Earlier times come out negative.
    constexpr std::int64_t From1601To1970 = 116444736000000000;
    return (static_cast<std::int64_t>(Join(time.dwHighDateTime, time.dwLowDateTime)) - From1601To1970) * 100;
}

// Inode and Device come from the file index and the volume serial, which the file keeps across a
// rename.
FileStamp StampOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return {.SizeBytes = Join(info.nFileSizeHigh, info.nFileSizeLow),
            .ModifiedNs = UnixNanoseconds(info.ftLastWriteTime),
            .Inode = Join(info.nFileIndexHigh, info.nFileIndexLow),
            .Device = info.dwVolumeSerialNumber};
}

// The opened file behind OpenStoredFile, reading through the handle and naming its path in each
// error.
class WindowsStoredFile final : public OpenedStoredFile {
public:
    WindowsStoredFile(Handle file, const std::filesystem::path& path) : file_(std::move(file)), path_(path) {}

    Result<std::size_t> Read(char* buffer, std::size_t size) override {
        DWORD got = 0;
        // At most 1 GiB per read; a return of 0 means the end of the file.
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!::ReadFile(file_.Get(), buffer, piece, &got, nullptr))
            return Result<std::size_t>::Failure(Describe(path_, ::GetLastError()));
        return std::size_t{got};
    }
    Result<FileStamp> Stamp() override {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(file_.Get(), &info))
            return Result<FileStamp>::Failure(Describe(path_, ::GetLastError()));
        return StampOf(info);
    }
    // Moves the handle's position to an absolute offset; false when the system refuses it.
    bool SeekTo(std::uint64_t offset) override {
        LARGE_INTEGER start{};
        start.QuadPart = static_cast<LONGLONG>(offset);
        return ::SetFilePointerEx(file_.Get(), start, nullptr, FILE_BEGIN) != FALSE;
    }

private:
    Handle file_;
    std::filesystem::path path_;
};

}  // namespace

// Only a regular file on a disk is read.
StoredFileOpening OpenStoredFile(const std::filesystem::path& path) {
    StoredFileOpening opening;
    opening.PathText = windows::PathText(path);
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder open too, so that it is rejected below as not a
    // regular file rather than failing with an access error.
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.Valid()) {
        const DWORD error = ::GetLastError();
        // Only the errors of IsMissing count as missing; any other, such as access denied, makes
        // the file unreadable.
        opening.State = IsMissing(error) ? StoredFileState::Missing : StoredFileState::Unreadable;
        opening.Error = Describe(path, error);
        return opening;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // GetFileType turns away pipes, consoles and devices; the attribute check turns away folders.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        opening.Error = opening.PathText + ": not a regular file";
        opening.State = StoredFileState::Unreadable;
        return opening;
    }
    opening.State = StoredFileState::Read;
    opening.File = std::make_unique<WindowsStoredFile>(std::move(file), path);
    return opening;
}

Result<FileSighting> ReadFileSighting(const std::filesystem::path& path) {
    // Only attribute access is asked for, so a file this user may not read can still be seen.
    Handle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.Valid() || !::GetFileInformationByHandle(file.Get(), &info))
        return Result<FileSighting>::Failure(Describe(path, ::GetLastError()));
    // A copy takes a new creation time and keeps the original's last write. Setting a file's times
    // moves its change time too, the one of the three a file system without creation times (Wine's
    // on Linux gives the last write for it) still keeps.
    std::int64_t changedNs =
        std::max(UnixNanoseconds(info.ftCreationTime), UnixNanoseconds(info.ftLastWriteTime));
    FILE_BASIC_INFO basic{};
    // When this query fails, the later of creation and last write stands for the change time.
    if (::GetFileInformationByHandleEx(file.Get(), FileBasicInfo, &basic, sizeof basic)) {
        // The change time comes as a LARGE_INTEGER and is split into FILETIME halves for the same
        // conversion.
        const FILETIME changed{static_cast<DWORD>(basic.ChangeTime.LowPart),
                               static_cast<DWORD>(basic.ChangeTime.HighPart)};
        changedNs = std::max(changedNs, UnixNanoseconds(changed));
    }
    return FileSighting{StampOf(info), changedNs};
}

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, FileAccess access) {
    // A folder in the file's place stays: the file is not written.
    const DWORD existing = ::GetFileAttributesW(path.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Status::Failure(Describe(path, ERROR_ACCESS_DENIED));
    }
    OwnerOnlySecurity ownerOnly;
    std::filesystem::path temporary;
    // The owner-only security is passed just for FileAccess::OwnerOnly; otherwise the temporary
    // takes the folder's usual security.
    Handle file = CreateTemporaryBeside(path, temporary,
                                        access == FileAccess::OwnerOnly ? ownerOnly.Attributes() : nullptr);
    if (!file.Valid()) return Status::Failure(Describe(path, ::GetLastError()));

    // The handle is closed before the delete, since the temporary was opened with no sharing.
    const auto fail = [&](DWORD error) {
        file.Reset(nullptr);
        ::DeleteFileW(temporary.c_str());
        return Status::Failure(Describe(path, error));
    };
    if (const DWORD error = WriteAll(file.Get(), bytes); error != ERROR_SUCCESS) return fail(error);
    // The data reaches the disk before the rename puts it under the target's name, so a crash
    // leaves either the old file or the whole new one.
    if (!::FlushFileBuffers(file.Get())) return fail(::GetLastError());
    file.Reset(nullptr);
    // A replaced file keeps its security and attributes, unless only its owner may read it from now on.
    if (access == FileAccess::Default && existing != INVALID_FILE_ATTRIBUTES &&
        ::ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                       nullptr)) {
        return Status::Success();
    }
    // MOVEFILE_WRITE_THROUGH returns only once the move itself is on disk.
    if (!::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return fail(::GetLastError());
    }
    return Status::Success();
}

Result<bool> CreateFileOnce(const std::filesystem::path& path, std::string_view bytes) {
    // Written beside the target under a name of its own, then moved to the target's name, which
    // fails when that name exists: creating exclusively and then writing would let another writer
    // append between the two.
    std::filesystem::path temporary;
    Handle file = CreateTemporaryBeside(path, temporary);
    if (!file.Valid()) return Result<bool>::Failure(Describe(path, ::GetLastError()));
    DWORD error = WriteAll(file.Get(), bytes);
    file.Reset(nullptr);
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken, which makes it the
    // one exclusive step.
    if (error == ERROR_SUCCESS && !::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
        error = ::GetLastError();
    }
    // On any failure the temporary goes, so no half-made file is left beside the target.
    if (error != ERROR_SUCCESS) ::DeleteFileW(temporary.c_str());
    // false means another writer holds the name; true means this call created the file.
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    if (error != ERROR_SUCCESS) return Result<bool>::Failure(Describe(path, error));
    return true;
}

Status AppendToFile(const std::filesystem::path& path,
                    const std::function<std::string(std::optional<char> lastByte)>& bytesAfter) {
    // OPEN_ALWAYS creates a missing file, so the first append makes it.
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return Status::Failure(Describe(path, ::GetLastError()));
    LARGE_INTEGER before{};
    if (!::GetFileSizeEx(file.Get(), &before)) return Status::Failure(Describe(path, ::GetLastError()));

    std::optional<char> lastByte;
    // No last byte for an empty or new file, nor when the read fails; for a file of 10 bytes the
    // byte at offset 9 is read.
    if (before.QuadPart > 0) {
        OVERLAPPED at{};
        const auto offset = static_cast<std::uint64_t>(before.QuadPart - 1);
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        char last = '\0';
        DWORD got = 0;
        if (::ReadFile(file.Get(), &last, 1, &got, &at) && got == 1) lastByte = last;
    }
    // The caller chooses the text knowing the last byte, so it can, for instance, start with a
    // line break when the file lacks one.
    const std::string text = bytesAfter(lastByte);
    std::string_view rest = text;
    DWORD error = ERROR_SUCCESS;
    // A short write only moves on; the loop stops at the first error.
    while (!rest.empty() && error == ERROR_SUCCESS) {
        // Both offsets at their highest write at the end of the file, whoever else appends.
        OVERLAPPED atEnd{};
        atEnd.Offset = 0xFFFFFFFF;
        atEnd.OffsetHigh = 0xFFFFFFFF;
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 30));
        if (!::WriteFile(file.Get(), rest.data(), piece, &written, &atEnd)) error = ::GetLastError();
        rest.remove_prefix(written);
    }
    if (error != ERROR_SUCCESS) {
        // A full disk or a quota can stop the write midway: the part written is taken back, so
        // the file holds nothing of this append.
        if (!::SetFilePointerEx(file.Get(), before, nullptr, FILE_BEGIN) || !::SetEndOfFile(file.Get())) {
            return Status::Failure(Describe(path, error) + "; " + windows::ErrorText(::GetLastError()));
        }
        return Status::Failure(Describe(path, error));
    }
    return Status::Success();
}

Result<ReadableFile> OpenFileForReading(const std::filesystem::path& path) {
    // The wide path keeps names outside the narrow code page; on failure errno gives the reason.
    std::FILE* file = ::_wfopen(path.c_str(), L"rb");
    if (file == nullptr) return Result<ReadableFile>::Failure(std::strerror(errno));
    LARGE_INTEGER size{};
    // The size is read from the system handle beneath the C stream.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
    if (!::GetFileSizeEx(handle, &size)) {
        const std::string reason = windows::ErrorText(::GetLastError());
        std::fclose(file);
        return Result<ReadableFile>::Failure(reason);
    }
    // fclose is the deleter, so the stream closes when the last copy of the pointer goes.
    return ReadableFile{std::shared_ptr<std::FILE>(file, &std::fclose),
                        static_cast<std::uint64_t>(size.QuadPart)};
}

// Takes only names made like CreateTemporaryBeside's: something before ".tmp-" and then exactly
// six ASCII letters or digits. "store.tmp-aB3xYz" matches; ".tmp-aB3xYz", whose marker is at 0,
// and "a.tmp-abc" do not.
int RemoveStaleTemporaries(const std::filesystem::path& folder, long long minAgeSeconds) {
    constexpr std::wstring_view Marker = L".tmp-";
    constexpr std::size_t RandomLetters = 6;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    int removed = 0;
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    // A folder that cannot be listed gives 0; an error while listing stops the loop with the count
    // so far.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::wstring name = entries->path().filename().native();
        const std::size_t marker = name.rfind(Marker);
        if (marker == std::wstring::npos || marker == 0 ||
            name.size() != marker + Marker.size() + RandomLetters)
            continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(marker + Marker.size()), name.end(),
                         [](wchar_t c) { return c < 128 && std::isalnum(static_cast<int>(c)) != 0; }))
            continue;
        WIN32_FILE_ATTRIBUTE_DATA info{};
        // Folders and reparse points are never deleted, even under a matching name.
        if (!::GetFileAttributesExW(entries->path().c_str(), GetFileExInfoStandard, &info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
            continue;
        const std::uint64_t modified = windows::Ticks(info.ftLastWriteTime), current = windows::Ticks(now);
        // The difference is divided by 10,000,000 to give seconds: 36,000,000,000 apart gives
        // 3,600. A stamp in the future counts as age 0.
        const long long ageSeconds =
            current > modified ? static_cast<long long>((current - modified) / 10'000'000u) : 0;
        if (ageSeconds < minAgeSeconds) continue;
        if (::DeleteFileW(entries->path().c_str())) ++removed;
    }
    return removed;
}

bool FileExists(const std::filesystem::path& path) {
    // Any readable attributes, a folder's included, count as present.
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    // A folder that cannot be searched may hide the file: it counts as there.
    return !IsMissing(::GetLastError());
}

// An existing target is replaced; the error names the source path.
Status RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return Status::Failure(Describe(from, ::GetLastError()));
    }
    return Status::Success();
}

}  // namespace korvane
