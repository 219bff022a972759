#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/Result.h"

// The file operations of every program and test, implemented once per system by the backend the
// build chose; the logic composes its file formats from them and never calls the system itself.
// Every failure carries "path: the system's reason".
namespace korvane {

// Who may read a file the program creates. OwnerOnly (mode 0600) is for files that hold an account
// and its password; such a file is made owner-only even when an older copy was readable by others.
enum class FileAccess { Default, OwnerOnly };

// Hands the file's bytes to chunk in order, piece by piece, so a file far larger than anything
// worth holding can be streamed. A failure when the file cannot be opened or a read fails; the
// pieces handed over until then stay handed over.
Status ReadFileChunks(const std::filesystem::path& path, const std::function<void(std::string_view)>& chunk);

// What tells one content of a file from another without reading it: a file rewritten in place
// has another modification time, one replaced by a new file another inode.
struct FileStamp {
    std::uint64_t SizeBytes = 0;
    std::int64_t ModifiedNs = 0;  // nanoseconds since 1970 UTC
    std::uint64_t Inode = 0;
    std::uint64_t Device = 0;
    bool operator==(const FileStamp&) const = default;
};

// A file's stamp and the last moment it took new content, a new name or new attributes
// (nanoseconds since 1970 UTC): its status change on Linux, the later of its creation and its last
// write on Windows. A copy that keeps the original's modification time still has a fresh change.
struct FileSighting {
    FileStamp Stamp;
    std::int64_t ChangedNs = 0;
};

// The sighting of the file a path names, a link followed.
Result<FileSighting> ReadFileSighting(const std::filesystem::path& path);

// Hands a regular file's bytes to block in pieces of up to blockBytes, until the end or until
// block answers false. Gives the stamp of the file that was opened, so the bytes are known to be
// of that content; a failure when the file changed while it was read.
Result<FileStamp> ReadFileBlocks(const std::filesystem::path& path, std::size_t blockBytes,
                                 const std::function<bool(std::string_view)>& block);

// Replaces the file whole: written to a temporary file in the same folder, flushed to disk and
// renamed over the old one, so a crash or a full disk never leaves a half-written file. A replaced
// file keeps its permissions unless access makes it owner-only.
Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                       FileAccess access = FileAccess::Default);

// Appends to the file, creating it when missing. bytesAfter is given the file's last byte (none
// when the file is empty) and answers what to append. An append that fails midway is cut back, so
// the file ends as it was.
Status AppendToFile(const std::filesystem::path& path,
                    const std::function<std::string(std::optional<char> lastByte)>& bytesAfter);

// Creates the file holding bytes unless it exists. It appears whole in one step, so of several
// writers exactly one creates it and no one appends before its first bytes. True when this call
// created it, false when the file was there already.
Result<bool> CreateFileOnce(const std::filesystem::path& path, std::string_view bytes);

// A file opened for reading from its start, with its size at the moment it was opened.
struct ReadableFile {
    std::shared_ptr<std::FILE> Stream;
    std::uint64_t SizeBytes = 0;
};
// The failure is the system's reason alone, since the caller names the file in its own words.
Result<ReadableFile> OpenFileForReading(const std::filesystem::path& path);

// What reading a stored file found. Only a regular file is read, and opening never blocks: a FIFO,
// a device or a folder in its place is unreadable, as is a file the user may not read.
enum class StoredFileState { Missing, Read, Unreadable };

struct StoredFileText {
    StoredFileState State = StoredFileState::Missing;
    std::string Bytes;
    // The file holds more than the limit the reader asked for; Bytes holds only that much.
    bool Cut = false;
    // Why the file could not be read, with its path.
    std::string Error;
    bool Exists() const { return State != StoredFileState::Missing; }
};

// At most limitBytes of the file from its start, read in bounded memory.
StoredFileText ReadStoredFile(const std::filesystem::path& path, std::size_t limitBytes);
// Like ReadStoredFile, but stops after maxLines line ends: the bytes of those lines, ends included.
StoredFileText ReadStoredLineBytes(const std::filesystem::path& path, std::size_t maxLines,
                                   std::size_t limitBytes);
// At most limitBytes from the end of the file; when the file is longer, the text starts after the
// first line end of that part, so it never begins with half a line.
StoredFileText ReadStoredFileTail(const std::filesystem::path& path, std::size_t limitBytes);

// The temporary files WriteFileAtomic and CreateLinesCrlfOnce leave in folder when the program is
// killed between writing and renaming: "<name>.tmp-" and six letters or digits, untouched for at
// least minAgeSeconds, so that a write of another instance under way is never taken. Gives how
// many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder, long long minAgeSeconds);

// Whether anything (a file, a folder, a FIFO, a dangling link) is at this path.
bool FileExists(const std::filesystem::path& path);
// Renames in one step, replacing a file at the new name.
Status RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace korvane
