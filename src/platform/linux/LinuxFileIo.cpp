#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/FileIo.h"
#include "platform/StoredFileReading.h"

namespace korvane {

namespace {

std::string Describe(const std::filesystem::path& path, int error) {
    return path.string() + ": " + std::strerror(error);
}

// Closes the descriptor when it goes out of scope unless it was handed over by Release.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// A new file beside the target with a name no one else uses. Not mkstemp, because that creates
// the file with mode 0600, which the rename would then give to a brand-new target; 0666 lets the
// umask decide as for any other file the program creates.
int CreateTemporaryBeside(const std::filesystem::path& path, std::string& temporaryName, mode_t mode = 0666) {
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::uint64_t state = static_cast<std::uint64_t>(now.tv_nsec) ^
                          (static_cast<std::uint64_t>(now.tv_sec) << 32) ^
                          (static_cast<std::uint64_t>(::getpid()) << 16);
    // The name stays within NAME_MAX even when the target's own name is near it.
    constexpr std::size_t NameMaxBytes = 255;
    constexpr std::string_view Suffix = ".tmp-XXXXXX";
    std::string name = path.filename().string();
    name.resize(std::min(name.size(), NameMaxBytes - Suffix.size()));
    const std::string prefix = (path.parent_path() / name).string() + ".tmp-";

    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temporaryName = prefix;
        for (int i = 0; i < 6; ++i) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            temporaryName += Alphabet[(state >> 33) % (sizeof Alphabet - 1)];
        }
        const int fd = ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        error = errno;
    }
    errno = error;
    return -1;
}

FileStamp StampOf(const struct stat& info) {
    return {
        .SizeBytes = static_cast<std::uint64_t>(info.st_size),
        .ModifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
        .Inode = static_cast<std::uint64_t>(info.st_ino),
        .Device = static_cast<std::uint64_t>(info.st_dev)};
}

class LinuxStoredFile final : public OpenedStoredFile {
public:
    LinuxStoredFile(int fd, const std::filesystem::path& path) : file_(fd), path_(path) {}

    Result<std::size_t> Read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(file_.Get(), buffer, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) return Result<std::size_t>::Failure(Describe(path_, errno));
        }
    }
    Result<FileStamp> Stamp() override {
        struct stat info {};
        if (::fstat(file_.Get(), &info) != 0) return Result<FileStamp>::Failure(Describe(path_, errno));
        return StampOf(info);
    }
    bool SeekTo(std::uint64_t offset) override {
        return ::lseek(file_.Get(), static_cast<off_t>(offset), SEEK_SET) >= 0;
    }
    void ExpectSequentialReads() override { ::posix_fadvise(file_.Get(), 0, 0, POSIX_FADV_SEQUENTIAL); }

private:
    FileDescriptor file_;
    std::filesystem::path path_;
};

}  // namespace

// Without O_NONBLOCK a FIFO in the file's place would hold the open until some writer comes, and
// nothing but a regular file is ever read.
StoredFileOpening OpenStoredFile(const std::filesystem::path& path) {
    StoredFileOpening opening;
    opening.PathText = path.string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        opening.State =
            error == ENOENT || error == ENOTDIR ? StoredFileState::Missing : StoredFileState::Unreadable;
        opening.Error = Describe(path, error);
        return opening;
    }
    FileDescriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        opening.Error =
            S_ISREG(info.st_mode) ? Describe(path, errno) : path.string() + ": not a regular file";
        opening.State = StoredFileState::Unreadable;
        return opening;
    }
    opening.State = StoredFileState::Read;
    opening.File = std::make_unique<LinuxStoredFile>(file.Release(), path);
    return opening;
}

Result<FileSighting> ReadFileSighting(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Result<FileSighting>::Failure(Describe(path, errno));
    return FileSighting{
        StampOf(info), static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
}

Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, FileAccess access) {
    const bool ownerOnly = access == FileAccess::OwnerOnly;
    std::string temporaryName;
    FileDescriptor file(CreateTemporaryBeside(path, temporaryName, ownerOnly ? 0600 : 0666));
    if (!file.Valid()) return Status::Failure(Describe(path, errno));

    const auto fail = [&](int error) {
        if (file.Valid()) ::close(file.Release());
        ::unlink(temporaryName.c_str());
        return Status::Failure(Describe(path, error));
    };

    // A replaced file keeps its permissions, unless only its owner may read it from now on.
    struct stat old {};
    if (ownerOnly) {
        if (::fchmod(file.Get(), 0600) != 0) return fail(errno);
    } else if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
               ::fchmod(file.Get(), old.st_mode & 07777) != 0) {
        return fail(errno);
    }
    if (const int error = WriteAll(file.Get(), bytes); error != 0) return fail(error);
    if (::fsync(file.Get()) != 0) return fail(errno);
    if (::close(file.Release()) != 0) return fail(errno);
    if (::rename(temporaryName.c_str(), path.c_str()) != 0) return fail(errno);

    // The rename itself reaches the disk with the folder; if that flush fails the new content is
    // already in place and readable, so it is not reported as a failed write.
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Valid()) ::fsync(directory.Get());
    return Status::Success();
}

Result<bool> CreateFileOnce(const std::filesystem::path& path, std::string_view bytes) {
    // Written beside the target under a name of its own, then linked to the target's name, which
    // fails when that name exists: creating with O_EXCL and then writing would let another writer
    // append between the two.
    std::string temporaryName;
    FileDescriptor file(CreateTemporaryBeside(path, temporaryName));
    if (!file.Valid()) return Result<bool>::Failure(Describe(path, errno));
    const int written = WriteAll(file.Get(), bytes);
    const int closed = ::close(file.Release()) != 0 ? errno : 0;
    int error = written != 0 ? written : closed;
    if (error == 0 && ::link(temporaryName.c_str(), path.c_str()) != 0) error = errno;
    ::unlink(temporaryName.c_str());
    if (error == EPERM || error == EOPNOTSUPP) {
        // A file system without hard links: created exclusively, then written.
        FileDescriptor created(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        error = created.Valid() ? WriteAll(created.Get(), bytes) : errno;
    }
    if (error == EEXIST) return false;
    if (error != 0) return Result<bool>::Failure(Describe(path, error));
    return true;
}

Status AppendToFile(const std::filesystem::path& path,
                    const std::function<std::string(std::optional<char> lastByte)>& bytesAfter) {
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (!file.Valid()) return Status::Failure(Describe(path, errno));
    struct stat before {};
    if (::fstat(file.Get(), &before) != 0) return Status::Failure(Describe(path, errno));

    std::optional<char> lastByte;
    char last = '\0';
    if (before.st_size > 0 && ::pread(file.Get(), &last, 1, before.st_size - 1) == 1) lastByte = last;
    const std::string text = bytesAfter(lastByte);
    if (const int error = WriteAll(file.Get(), text); error != 0) {
        // A full disk or a size limit can stop the write midway: the part written is taken back, so
        // the file holds nothing of this append.
        if (::ftruncate(file.Get(), before.st_size) != 0) {
            return Status::Failure(Describe(path, error) + "; " + std::strerror(errno));
        }
        return Status::Failure(Describe(path, error));
    }
    if (::close(file.Release()) != 0) return Status::Failure(Describe(path, errno));
    return Status::Success();
}

Result<ReadableFile> OpenFileForReading(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    struct stat info {};
    if (!file || ::fstat(fileno(file), &info) != 0) {
        const std::string reason = std::strerror(errno);
        if (file) std::fclose(file);
        return Result<ReadableFile>::Failure(reason);
    }
    return ReadableFile{std::shared_ptr<std::FILE>(file, &std::fclose),
                        static_cast<std::uint64_t>(info.st_size)};
}

int RemoveStaleTemporaries(const std::filesystem::path& folder, long long minAgeSeconds) {
    constexpr std::string_view Marker = ".tmp-";
    constexpr std::size_t RandomLetters = 6;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    int removed = 0;
    const std::time_t now = std::time(nullptr);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        const std::size_t marker = name.rfind(Marker);
        if (marker == std::string::npos || marker == 0 ||
            name.size() != marker + Marker.size() + RandomLetters)
            continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(marker + Marker.size()), name.end(),
                         [](unsigned char c) { return std::isalnum(c) != 0; }))
            continue;
        struct stat info {};
        if (::lstat(entries->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (now - info.st_mtime < minAgeSeconds) continue;
        if (::unlink(entries->path().c_str()) == 0) ++removed;
    }
    return removed;
}

bool FileExists(const std::filesystem::path& path) {
    struct stat info {};
    // A folder that cannot be searched may hide the file: it counts as there.
    return ::lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

Status RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return Status::Failure(Describe(from, errno));
    return Status::Success();
}

}  // namespace korvane
