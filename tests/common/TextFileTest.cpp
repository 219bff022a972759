/*
 * Tests line handling. SplitLines on text, and ReadLines and CountLines on a file holding the same
 * bytes, must agree on CRLF, LF, a last line with or without an end, and a lone CR. Further tests
 * cover unreadable paths, counting a large file and the two CRLF writers. The fixture supplies the
 * folder and the Path, WriteBytes and ReadBytes helpers used here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "support/FolderFixture.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using TextFileTest = test::FolderFixture;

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
    // CountLines must give the same number as the split: 0 for an empty file and 1 for a lone
    // "\r\n".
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
    // A missing file and a folder both give nothing: nullopt from ReadLines and 0 from CountLines.
    for (const fs::path& path : {Path("missing.txt"), folder_.Path()}) {
        EXPECT_FALSE(ReadLines(path).has_value()) << path;
        EXPECT_EQ(CountLines(path), 0u) << path;
    }
}

TEST_F(TextFileTest, CountLinesBeyondOneReadBuffer) {
    std::string text;
    // 20000 numbered lines come to about 229 KB; with one unterminated last line the count is
    // 20001, so the count must carry across reads.
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
    text += "last";
    WriteBytes(Path("big.txt"), text);
    EXPECT_EQ(CountLines(Path("big.txt")), 20001u);
}

TEST_F(TextFileTest, WriteLinesCrlfEndsEveryLine) {
    const fs::path path = Path("out.txt");
    // Every line, including the empty middle one and the last, ends in CRLF, so reading back gives
    // the same three lines.
    ASSERT_TRUE(WriteLinesCrlf(path, {"one", "", "three"}));
    EXPECT_EQ(ReadBytes(path), "one\r\n\r\nthree\r\n");
    EXPECT_EQ(ReadLines(path), (std::vector<std::string>{"one", "", "three"}));

    // An empty list leaves an empty file, replacing the earlier content.
    ASSERT_TRUE(WriteLinesCrlf(path, {}));
    EXPECT_EQ(ReadBytes(path), "");
}

TEST_F(TextFileTest, AppendCreatesThenAppends) {
    const fs::path path = Path("events.log");
    // The first append creates the missing file; an empty list later appends nothing.
    ASSERT_TRUE(AppendLinesCrlf(path, {"first"}));
    ASSERT_TRUE(AppendLinesCrlf(path, {"second", "third"}));
    ASSERT_TRUE(AppendLinesCrlf(path, {}));
    EXPECT_EQ(ReadBytes(path), "first\r\nsecond\r\nthird\r\n");
}

}  // namespace
}  // namespace korvane
