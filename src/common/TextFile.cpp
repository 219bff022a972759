#include "common/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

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

int OpenForReading(const std::filesystem::path& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

// Reads the whole file; -errno on failure, otherwise 0.
int ReadAll(const std::filesystem::path& path, std::string& contents) {
    FileDescriptor file(OpenForReading(path));
    if (!file.Valid()) return -errno;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got == 0) return 0;
        if (got < 0) {
            if (errno == EINTR) continue;
            return -errno;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
}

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

std::string JoinCrlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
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

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line cut between its CR and LF counts as ended by CR LF too.
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
    std::string contents;
    if (ReadAll(path, contents) != 0) return std::nullopt;
    return contents;
}

std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path) {
    auto contents = ReadFileBytes(path);
    if (!contents) return std::nullopt;
    return SplitLines(*contents);
}

std::size_t CountLines(const std::filesystem::path& path) {
    FileDescriptor file(OpenForReading(path));
    if (!file.Valid()) return 0;
    // Streamed, because a log can be far larger than anything worth holding in memory.
    char buffer[65536];
    std::size_t newlines = 0;
    char last = '\n';
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') ++newlines;
        }
        last = buffer[got - 1];
    }
    return newlines + (last != '\n' ? 1 : 0);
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

Status WriteLinesCrlf(const std::filesystem::path& path, const std::vector<std::string>& lines,
                      FileAccess access) {
    return WriteFileAtomic(path, JoinCrlf(lines), access);
}

Result<bool> CreateLinesCrlfOnce(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    // Written beside the target under a name of its own, then linked to the target's name, which
    // fails when that name exists: creating with O_EXCL and then writing would let another writer
    // append between the two.
    std::string temporaryName;
    FileDescriptor file(CreateTemporaryBeside(path, temporaryName));
    if (!file.Valid()) return Result<bool>::Failure(Describe(path, errno));
    const int written = WriteAll(file.Get(), JoinCrlf(lines));
    const int closed = ::close(file.Release()) != 0 ? errno : 0;
    int error = written != 0 ? written : closed;
    if (error == 0 && ::link(temporaryName.c_str(), path.c_str()) != 0) error = errno;
    ::unlink(temporaryName.c_str());
    if (error == EPERM || error == EOPNOTSUPP) {
        // A file system without hard links: created exclusively, then written.
        FileDescriptor created(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        error = created.Valid() ? WriteAll(created.Get(), JoinCrlf(lines)) : errno;
    }
    if (error == EEXIST) return false;
    if (error != 0) return Result<bool>::Failure(Describe(path, error));
    return true;
}

Status AppendLinesCrlf(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (!file.Valid()) return Status::Failure(Describe(path, errno));
    struct stat before {};
    if (::fstat(file.Get(), &before) != 0) return Status::Failure(Describe(path, errno));

    // A file left without its last line break (a crash, another program) would glue the first new
    // line to its last one; a line cut between its CR and LF only lacks the LF.
    std::string text;
    char last = '\n';
    if (!lines.empty() && before.st_size > 0 && ::pread(file.Get(), &last, 1, before.st_size - 1) == 1) {
        if (last == '\r')
            text = "\n";
        else if (last != '\n')
            text = "\r\n";
    }
    text += JoinCrlf(lines);
    if (const int error = WriteAll(file.Get(), text); error != 0) {
        // A full disk or a size limit can stop the write midway: the part written is taken back, so
        // every line in the file stays whole.
        if (::ftruncate(file.Get(), before.st_size) != 0) {
            return Status::Failure(Describe(path, error) + "; " + std::strerror(errno));
        }
        return Status::Failure(Describe(path, error));
    }
    if (::close(file.Release()) != 0) return Status::Failure(Describe(path, errno));
    return Status::Success();
}

}  // namespace korvane
