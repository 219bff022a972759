#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TextFileTest : public testing::Test {
protected:
    fs::path Path(const std::string& name) const { return folder_ / name; }

    static void WriteBytes(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
        return names;
    }

    test::TempFolder folder_;
};

struct LinesCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.Name; }

class LineSplitting : public TextFileTest, public testing::WithParamInterface<LinesCase> {};

TEST_P(LineSplitting, TextAndFileAgree) {
    const LinesCase& c = GetParam();
    EXPECT_EQ(SplitLines(c.Text), c.Lines);

    const fs::path path = Path("lines.txt");
    WriteBytes(path, c.Text);
    const auto read = ReadLines(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.Lines);
    EXPECT_EQ(CountLines(path), c.Lines.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineSplitting,
    testing::Values(LinesCase{"Empty", "", {}}, LinesCase{"OneLineNoEnd", "a", {"a"}},
                    LinesCase{"Crlf", "a\r\nb\r\n", {"a", "b"}}, LinesCase{"Lf", "a\nb\n", {"a", "b"}},
                    LinesCase{"LastLineWithoutEnd", "a\r\nb", {"a", "b"}},
                    LinesCase{"Mixed", "a\nb\r\nc", {"a", "b", "c"}}, LinesCase{"OnlyCrlf", "\r\n", {""}},
                    LinesCase{"EmptyLines", "\n\n", {"", ""}},
                    LinesCase{"EmptyLastLine", "a\r\n\r\n", {"a", ""}},
                    LinesCase{"LoneCrInsideLine", "a\rb\n", {"a\rb"}},
                    LinesCase{"CutBetweenCrAndLf", "a\r\nb\r", {"a", "b"}},
                    LinesCase{"Utf8", "\u00e4\u00f6\r\n\u20ac", {"\u00e4\u00f6", "\u20ac"}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return info.param.Name; });

TEST_F(TextFileTest, UnreadableFilesGiveNothing) {
    for (const fs::path& path : {Path("missing.txt"), folder_.Path()}) {
        EXPECT_FALSE(ReadLines(path).has_value()) << path;
        EXPECT_EQ(CountLines(path), 0u) << path;
    }
}

TEST_F(TextFileTest, CountLinesBeyondOneReadBuffer) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
    text += "last";
    WriteBytes(Path("big.txt"), text);
    EXPECT_EQ(CountLines(Path("big.txt")), 20001u);
}

TEST_F(TextFileTest, WriteLinesCrlfEndsEveryLine) {
    const fs::path path = Path("out.txt");
    ASSERT_TRUE(WriteLinesCrlf(path, {"one", "", "three"}));
    EXPECT_EQ(ReadBytes(path), "one\r\n\r\nthree\r\n");
    EXPECT_EQ(ReadLines(path), (std::vector<std::string>{"one", "", "three"}));

    ASSERT_TRUE(WriteLinesCrlf(path, {}));
    EXPECT_EQ(ReadBytes(path), "");
}

TEST_F(TextFileTest, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
    const fs::path path = Path("settings.ini");
    WriteBytes(path, "old content that is longer than the new one");
    ASSERT_TRUE(WriteFileAtomic(path, "new"));
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_THAT(FolderEntries(), testing::ElementsAre("settings.ini"));
}

TEST_F(TextFileTest, AtomicWriteKeepsPermissionsOfTheReplacedFile) {
    const fs::path path = Path("private.txt");
    WriteBytes(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomic(path, "new"));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(TextFileTest, AtomicWriteCreatesNewFileUnderTheUmask) {
    const mode_t saved = umask(022);
    const Status status = WriteFileAtomic(Path("new.txt"), "x");
    umask(saved);
    ASSERT_TRUE(status) << status.Error;
    struct stat info {};
    ASSERT_EQ(stat(Path("new.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// A file holding an account is private whether it is new or replaces one others could read.
TEST_F(TextFileTest, OwnerOnlyWriteIsPrivateWhetherNewOrReplacing) {
    const fs::path replaced = Path("replaced.txt");
    WriteBytes(replaced, "old");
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

TEST_F(TextFileTest, AtomicWriteToANameNearTheLengthLimit) {
    const fs::path path = Path(std::string(250, 'n'));
    ASSERT_TRUE(WriteFileAtomic(path, "long"));
    EXPECT_EQ(ReadBytes(path), "long");
    EXPECT_EQ(FolderEntries().size(), 1u);
}

TEST_F(TextFileTest, AtomicWriteToADirectoryFailsAndKeepsIt) {
    const fs::path target = Path("target");
    fs::create_directory(target);
    WriteBytes(target / "inside.txt", "old");

    const Status status = WriteFileAtomic(target, "new");
    EXPECT_FALSE(status);
    EXPECT_THAT(status.Error, testing::HasSubstr(target.string()));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(ReadBytes(target / "inside.txt"), "old");
    EXPECT_THAT(FolderEntries(), testing::ElementsAre("target"));
}

TEST_F(TextFileTest, WritesIntoAMissingOrNonFolderFail) {
    WriteBytes(Path("plain.txt"), "old");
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
class FileSizeLimit : public TextFileTest {
protected:
    void SetUp() override {
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    void TearDown() override { std::signal(SIGXFSZ, previousHandler_); }
    // Runs write with the limit lowered; nothing else may write a file meanwhile.
    template <class Write>
    Status WithLimitBytes(rlim_t limitBytes, Write write) {
        rlimit lowered = saved_;
        lowered.rlim_cur = limitBytes;
        if (setrlimit(RLIMIT_FSIZE, &lowered) != 0) return Status::Failure("setrlimit failed");
        const Status status = write();
        setrlimit(RLIMIT_FSIZE, &saved_);
        return status;
    }

    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(FileSizeLimit, FailedAtomicWriteKeepsOldContent) {
    const fs::path path = Path("log.txt");
    WriteBytes(path, "old");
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
    std::optional<std::string> Before;  // empty: no file yet
    rlim_t LimitBytes;                  // 0: no limit
    std::vector<std::string> Lines;
    bool Ok;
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

    ASSERT_TRUE(AppendLinesCrlf(path, {"next;1"}));
    std::string after = c.After;
    if (after.ends_with('\r'))
        after += '\n';
    else if (!after.empty() && !after.ends_with('\n'))
        after += "\r\n";
    EXPECT_EQ(ReadBytes(path), after + "next;1\r\n");
}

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

TEST_F(TextFileTest, AppendCreatesThenAppends) {
    const fs::path path = Path("events.log");
    ASSERT_TRUE(AppendLinesCrlf(path, {"first"}));
    ASSERT_TRUE(AppendLinesCrlf(path, {"second", "third"}));
    ASSERT_TRUE(AppendLinesCrlf(path, {}));
    EXPECT_EQ(ReadBytes(path), "first\r\nsecond\r\nthird\r\n");
}

}  // namespace
}  // namespace korvane
