/*
 * Tests the Linux file writes, WriteFileAtomic and AppendLinesCrlf, in a folder of the test's own
 * that FolderFixture provides through Path, ReadBytes, WriteBytes and FolderEntries. FileSizeLimit
 * lowers RLIMIT_FSIZE only around one write, so that writes fail partway through with no full disk
 * needed. AppendWriter runs each table case, then makes one more unlimited append to check that
 * the next line starts cleanly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "platform/FileIo.h"
#include "support/FolderFixture.h"

// The file writes of the Linux backend: atomic replacement with its permissions, and appends cut
// back when the disk or a size limit stops them midway.
namespace korvane {
namespace {

namespace fs = std::filesystem;

using FileWrites = test::FolderFixture;

TEST_F(FileWrites, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
    const fs::path path = Path("settings.ini");
    WriteBytes(path, "old content that is longer than the new one");
    // New content shorter than the old checks that no tail of the old bytes survives, and the lone
    // folder entry checks that no temporary file is left beside the target.
    ASSERT_TRUE(WriteFileAtomic(path, "new"));
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_THAT(FolderEntries(), testing::ElementsAre("settings.ini"));
}

TEST_F(FileWrites, AtomicWriteKeepsPermissionsOfTheReplacedFile) {
    const fs::path path = Path("private.txt");
    WriteBytes(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomic(path, "new"));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits of st_mode.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FileWrites, AtomicWriteCreatesNewFileUnderTheUmask) {
    // The mask is restored right after the call so later tests run under the process's earlier
    // umask; the expected 0644 is 0666 with the 022 bits cleared.
    const mode_t saved = umask(022);
    const Status status = WriteFileAtomic(Path("new.txt"), "x");
    umask(saved);
    ASSERT_TRUE(status) << status.Error;
    struct stat info {};
    ASSERT_EQ(stat(Path("new.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// A file holding an account is private whether it is new or replaces one others could read.
TEST_F(FileWrites, OwnerOnlyWriteIsPrivateWhetherNewOrReplacing) {
    const fs::path replaced = Path("replaced.txt");
    WriteBytes(replaced, "old");
    // The replaced file starts at 0644, readable by others, so a 0600 result shows OwnerOnly
    // narrows an existing mode rather than copying it.
    ASSERT_EQ(chmod(replaced.c_str(), 0644), 0);
    for (const fs::path& path : {replaced, Path("new.txt")}) {
        const Status status = WriteFileAtomic(path, "secret", FileAccess::OwnerOnly);
        ASSERT_TRUE(status) << status.Error;
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << path;
        EXPECT_EQ(ReadBytes(path), "secret");
    }
}

TEST_F(FileWrites, AtomicWriteToANameNearTheLengthLimit) {
    // A 250-byte name leaves little room under the common 255-byte name limit for anything a
    // temporary name adds.
    const fs::path path = Path(std::string(250, 'n'));
    ASSERT_TRUE(WriteFileAtomic(path, "long"));
    EXPECT_EQ(ReadBytes(path), "long");
    EXPECT_EQ(FolderEntries().size(), 1u);
}

TEST_F(FileWrites, AtomicWriteToADirectoryFailsAndKeepsIt) {
    const fs::path target = Path("target");
    fs::create_directory(target);
    WriteBytes(target / "inside.txt", "old");

    // A file cannot replace a directory: the write must fail, name the path, and leave the
    // directory and its contents untouched.
    const Status status = WriteFileAtomic(target, "new");
    EXPECT_FALSE(status);
    EXPECT_THAT(status.Error, testing::HasSubstr(target.string()));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(ReadBytes(target / "inside.txt"), "old");
    EXPECT_THAT(FolderEntries(), testing::ElementsAre("target"));
}

TEST_F(FileWrites, WritesIntoAMissingOrNonFolderFail) {
    WriteBytes(Path("plain.txt"), "old");
    // One parent is a regular file and the other does not exist; neither the atomic write nor the
    // append may create anything there.
    for (const fs::path& path : {Path("plain.txt") / "child.txt", Path("missing") / "child.txt"}) {
        const Status written = WriteFileAtomic(path, "new");
        EXPECT_FALSE(written) << path;
        EXPECT_THAT(written.Error, testing::HasSubstr(path.string()));
        EXPECT_FALSE(AppendLinesCrlf(path, {"new"})) << path;
    }
    EXPECT_EQ(ReadBytes(Path("plain.txt")), "old");
    EXPECT_THAT(FolderEntries(), testing::ElementsAre("plain.txt"));
}

// Lowers the file size limit, which binds root as well, so that a write fails halfway.
class FileSizeLimit : public FileWrites {
protected:
    void SetUp() override {
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
        // Going past RLIMIT_FSIZE sends SIGXFSZ, which by default ends the process; with the
        // signal ignored, the write fails with EFBIG and the test can check the result.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    void TearDown() override { std::signal(SIGXFSZ, previousHandler_); }
    // Runs write with the limit lowered; nothing else may write a file meanwhile.
    template <class Write>
    Status WithLimitBytes(rlim_t limitBytes, Write write) {
        // Copying saved_ keeps rlim_max, so only the soft limit drops and it can be raised back
        // without privilege.
        rlimit lowered = saved_;
        lowered.rlim_cur = limitBytes;
        if (setrlimit(RLIMIT_FSIZE, &lowered) != 0) return Status::Failure("setrlimit failed");
        const Status status = write();
        // The limit is restored before returning, so that ReadBytes and the follow-up append in
        // the tests are not cut off.
        setrlimit(RLIMIT_FSIZE, &saved_);
        return status;
    }

    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(FileSizeLimit, FailedAtomicWriteKeepsOldContent) {
    const fs::path path = Path("log.txt");
    WriteBytes(path, "old");
    // A 16-byte limit is below the 100 bytes written, so the new content can never be complete.
    const Status status = WithLimitBytes(16, [&] { return WriteFileAtomic(path, std::string(100, 'x')); });
    EXPECT_FALSE(status);
    EXPECT_THAT(status.Error, testing::HasSubstr(path.string()));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_THAT(FolderEntries(), testing::ElementsAre("log.txt"));
}

TEST_F(FileSizeLimit, FailedAppendIsReported) {
    const fs::path path = Path("log.txt");
    const Status status = WithLimitBytes(16, [&] { return AppendLinesCrlf(path, {std::string(100, 'x')}); });
    EXPECT_FALSE(status);
    EXPECT_THAT(status.Error, testing::HasSubstr(path.string()));
}

// Every appended line is whole or absent: a file without its last line break gets one first, and
// an append cut short by the size limit is taken back, so the next append starts a line of its own.
struct AppendCase {
    const char* Name;
    // When Before is empty, the file does not exist before the append.
    std::optional<std::string> Before;  // empty: no file yet
    rlim_t LimitBytes;                  // 0: no limit
    std::vector<std::string> Lines;
    bool Ok;
    // The exact bytes expected right after the limited or unlimited append.
    std::string After;
};

void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.Name; }

class AppendWriter : public FileSizeLimit, public testing::WithParamInterface<AppendCase> {};

TEST_P(AppendWriter, LeavesOnlyWholeLines) {
    const AppendCase& c = GetParam();
    const fs::path path = Path("TopList.csv");
    if (c.Before) WriteBytes(path, *c.Before);
    const auto append = [&] { return AppendLinesCrlf(path, c.Lines); };
    const Status status = c.LimitBytes == 0 ? append() : WithLimitBytes(c.LimitBytes, append);
    EXPECT_EQ(status.Ok(), c.Ok) << status.Error;
    EXPECT_EQ(ReadBytes(path), c.After);

    // The expected text for the follow-up: a trailing "\r" gets its "\n", and a non-empty After
    // without a final break gets "\r\n". For example, NothingToAppend's "x;0" becomes
    // "x;0\r\nnext;1\r\n".
    ASSERT_TRUE(AppendLinesCrlf(path, {"next;1"}));
    std::string after = c.After;
    if (after.ends_with('\r'))
        after += '\n';
    else if (!after.empty() && !after.ends_with('\n'))
        after += "\r\n";
    EXPECT_EQ(ReadBytes(path), after + "next;1\r\n");
}

// The limits give these results. In ShortWrite, the 5-byte file under a 12-byte limit has room for
// 7 more bytes, but "hogA;10581;12\r\n" is 15, so the file goes back to 5 bytes. In
// ShortWriteOfTheSecondLine, "a;1\r\n" fits at 10 bytes but the second line fails, so both lines
// are taken back. In ShortWriteAfterAnUnendedLine, the added "\r\n" would fill the limit exactly
// and is undone with the line. In LimitAlreadyReached, the file is already at the 5-byte limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendWriter,
    testing::Values(
        AppendCase{"NewFile", std::nullopt, 0, {"a;1", "b;2"}, true, "a;1\r\nb;2\r\n"},
        AppendCase{"EndedByCrLf", "x;0\r\n", 0, {"a;1"}, true, "x;0\r\na;1\r\n"},
        AppendCase{"EndedByLf", "x;0\n", 0, {"a;1"}, true, "x;0\na;1\r\n"},
        AppendCase{"NoFinalLineBreak", "x;0", 0, {"a;1"}, true, "x;0\r\na;1\r\n"},
        AppendCase{"CutBetweenCrAndLf", "x;0\r", 0, {"a;1"}, true, "x;0\r\na;1\r\n"},
        AppendCase{"NothingToAppend", "x;0", 0, {}, true, "x;0"},
        AppendCase{"ShortWriteOnANewFile", std::nullopt, 8, {"hogA;10581;12"}, false, ""},
        AppendCase{"ShortWrite", "x;0\r\n", 12, {"hogA;10581;12"}, false, "x;0\r\n"},
        AppendCase{"ShortWriteOfTheSecondLine", "x;0\r\n", 12, {"a;1", "hogB;10626;12"}, false, "x;0\r\n"},
        AppendCase{"ShortWriteAfterAnUnendedLine", "x;0", 5, {"hogA;10581;12"}, false, "x;0"},
        AppendCase{"LimitAlreadyReached", "x;0\r\n", 5, {"a;1"}, false, "x;0\r\n"}));

}  // namespace
}  // namespace korvane
