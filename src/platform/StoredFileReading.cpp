#include "platform/StoredFileReading.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

namespace {

constexpr std::size_t ChunkBytes = 65536;

// Appends the file's bytes from where it stands to result.Bytes, stopping at limitBytes in all or
// after maxLines line ends, whichever comes first; Cut tells that the file went on.
void ReadStoredBytes(OpenedStoredFile& file, std::size_t maxLines, std::size_t limitBytes,
                     StoredFileText& result) {
    std::string buffer(ChunkBytes, '\0');
    std::size_t lines = 0;
    for (;;) {
        const Result<std::size_t> got = file.Read(buffer.data(), buffer.size());
        if (!got) {
            result.State = StoredFileState::Unreadable;
            result.Error = got.Error();
            result.Bytes.clear();
            return;
        }
        if (got.Value() == 0) return;
        std::string_view chunk(buffer.data(), got.Value());
        for (std::size_t at = 0; maxLines != SIZE_MAX && lines < maxLines && at < chunk.size(); ++at) {
            if (chunk[at] == '\n' && ++lines == maxLines) {
                result.Cut = at + 1 < chunk.size();
                chunk = chunk.substr(0, at + 1);
            }
        }
        const std::size_t room = limitBytes - result.Bytes.size();
        if (chunk.size() > room) {
            result.Cut = true;
            chunk = chunk.substr(0, room);
        }
        result.Bytes.append(chunk);
        if (result.Cut) return;
        if (lines == maxLines || result.Bytes.size() == limitBytes) {
            // At the limit exactly: the file was cut when anything follows.
            char next = 0;
            const Result<std::size_t> more = file.Read(&next, 1);
            result.Cut = more && more.Value() > 0;
            return;
        }
    }
}

// The file opened, or only why not.
StoredFileText Opened(const StoredFileOpening& opening) {
    StoredFileText result;
    result.State = opening.State;
    if (opening.State == StoredFileState::Unreadable) result.Error = opening.Error;
    return result;
}

StoredFileText ReadStored(const std::filesystem::path& path, std::size_t maxLines, std::size_t limitBytes) {
    const StoredFileOpening opening = OpenStoredFile(path);
    StoredFileText result = Opened(opening);
    if (opening.File) ReadStoredBytes(*opening.File, maxLines, limitBytes, result);
    return result;
}

// Hands the pieces read into buffer to piece until the end, or until piece answers false.
Status ReadPieces(OpenedStoredFile& file, std::string& buffer,
                  const std::function<bool(std::string_view)>& piece) {
    for (;;) {
        const Result<std::size_t> got = file.Read(buffer.data(), buffer.size());
        if (!got) return Status::Failure(got.Error());
        if (got.Value() == 0 || !piece(std::string_view(buffer.data(), got.Value())))
            return Status::Success();
    }
}

}  // namespace

Status ReadFileChunks(const std::filesystem::path& path, const std::function<void(std::string_view)>& chunk) {
    const StoredFileOpening opening = OpenStoredFile(path);
    if (!opening.File) return Status::Failure(opening.Error);
    std::string buffer(ChunkBytes, '\0');
    return ReadPieces(*opening.File, buffer, [&](std::string_view piece) {
        chunk(piece);
        return true;
    });
}

Result<FileStamp> ReadFileBlocks(const std::filesystem::path& path, std::size_t blockBytes,
                                 const std::function<bool(std::string_view)>& block) {
    const StoredFileOpening opening = OpenStoredFile(path);
    if (!opening.File) return Result<FileStamp>::Failure(opening.Error);
    OpenedStoredFile& file = *opening.File;
    const Result<FileStamp> before = file.Stamp();
    if (!before) return before;
    file.ExpectSequentialReads();
    // At least a page a read, and no more than 64 MiB held however large the blocks asked for.
    std::string buffer(std::clamp<std::size_t>(blockBytes, 4096, 64 * 1024 * 1024), '\0');
    if (const Status read = ReadPieces(file, buffer, block); !read)
        return Result<FileStamp>::Failure(read.Error);
    const Result<FileStamp> after = file.Stamp();
    if (!after) return after;
    if (!(before.Value() == after.Value()))
        return Result<FileStamp>::Failure(opening.PathText + ": the file changed while it was read");
    return before;
}

StoredFileText ReadStoredFile(const std::filesystem::path& path, std::size_t limitBytes) {
    return ReadStored(path, SIZE_MAX, limitBytes);
}

StoredFileText ReadStoredLineBytes(const std::filesystem::path& path, std::size_t maxLines,
                                   std::size_t limitBytes) {
    return ReadStored(path, maxLines, limitBytes);
}

StoredFileText ReadStoredFileTail(const std::filesystem::path& path, std::size_t limitBytes) {
    const StoredFileOpening opening = OpenStoredFile(path);
    StoredFileText result = Opened(opening);
    if (!opening.File) return result;
    OpenedStoredFile& file = *opening.File;
    const Result<FileStamp> stamp = file.Stamp();
    if (stamp && stamp->SizeBytes > limitBytes && file.SeekTo(stamp->SizeBytes - limitBytes)) {
        ReadStoredBytes(file, SIZE_MAX, limitBytes, result);
        // The part read starts somewhere in a line: it begins after the first line end.
        const std::size_t end = result.Bytes.find('\n');
        result.Bytes.erase(0, end == std::string::npos ? result.Bytes.size() : end + 1);
        result.Cut = true;
        return result;
    }
    ReadStoredBytes(file, SIZE_MAX, limitBytes, result);
    return result;
}

}  // namespace korvane
