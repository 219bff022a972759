#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "common/PlainText.h"
#include "common/TextFile.h"
#include "common/Utf8Path.h"
#include "platform/FileIo.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Windows keeps names in UTF-16, where bytes that are not UTF-8 have no form; Linux keeps bytes.
constexpr bool WideNames = std::is_same_v<fs::path::value_type, wchar_t>;

// Names outside every narrow code page at once: Latin, Greek, CJK and a character beyond the
// 16-bit plane, which takes a surrogate pair in UTF-16.
struct NameCase {
    const char* Label;
    std::string Utf8;
    std::u16string Utf16;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.Label; }

class Utf8Names : public testing::TestWithParam<NameCase> {};

std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

TEST_P(Utf8Names, AFileNamedInUtf8IsWrittenReadAndRenamedUnderThatName) {
    const NameCase& c = GetParam();
    test::TempFolder temp;
    const fs::path folder = temp / PathFromUtf8("Ordner " + c.Utf8);
    fs::create_directory(folder);
    const fs::path file = folder / PathFromUtf8(c.Utf8 + ".txt");

    ASSERT_TRUE(WriteFileAtomic(file, "one\r\ntwo\r\n"));
    ASSERT_TRUE(AppendToFile(file, [](std::optional<char>) { return std::string("three\r\n"); }));
    // The name on disk is the characters meant, not their bytes read in another code page.
    const std::vector<fs::path> names = Entries(folder);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].u16string(), c.Utf16 + u".txt");
    EXPECT_EQ(Utf8FromPath(names[0]), c.Utf8 + ".txt");
    EXPECT_EQ(PathFromUtf8(Utf8FromPath(file)), file);

    EXPECT_EQ(ReadStoredFile(file, 100).Bytes, "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(ReadStoredLineBytes(file, 1, 100).Bytes, "one\r\n");
    EXPECT_EQ(ReadStoredFileTail(file, 8).Bytes, "three\r\n");
    EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"one", "two", "three"}));
    ASSERT_TRUE(ReadFileSighting(file));

    const fs::path renamed = folder / PathFromUtf8("\u00bb" + c.Utf8 + "\u00ab");
    ASSERT_TRUE(RenameFile(file, renamed));
    EXPECT_FALSE(FileExists(file));
    EXPECT_TRUE(FileExists(renamed));
    EXPECT_EQ(Entries(folder), std::vector<fs::path>{renamed.filename()});
    EXPECT_EQ(ReadFileBytes(renamed), "one\r\ntwo\r\nthree\r\n");

    // A failure names the path in UTF-8, whatever the system's own text of it.
    const StoredFileText unreadable = ReadStoredFile(folder, 100);
    EXPECT_EQ(unreadable.State, StoredFileState::Unreadable);
    EXPECT_NE(unreadable.Error.find("Ordner " + c.Utf8), std::string::npos) << unreadable.Error;
}

INSTANTIATE_TEST_SUITE_P(
    Names, Utf8Names,
    testing::Values(NameCase{"Latin", "caf\u00e9 \u00fc\u00df", u"caf\u00e9 \u00fc\u00df"},
                    NameCase{"Greek", "\u03a9mega", u"\u03a9mega"},
                    NameCase{"Cjk", "\u65e5\u672c\u8a9e", u"\u65e5\u672c\u8a9e"},
                    NameCase{"BeyondTheBasicPlane", "\U0001F600 face", u"\U0001F600 face"}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.Label; });

TEST(Utf8Path, BytesThatAreNoUtf8AndHalfSurrogatesConvertWithoutThrowing) {
    const std::string stray =
        "a\xff"
        "b\xe2\x82";
    const fs::path path = PathFromUtf8(stray);
    // Linux names are bytes and keep them; Windows names cannot hold them.
    EXPECT_EQ(Utf8FromPath(path), WideNames ? ValidUtf8(stray) : stray);
    EXPECT_EQ(Utf8FromPath(PathFromUtf8("")), "");

    if constexpr (WideNames) {
        // A Windows name may hold half a surrogate pair, which UTF-8 cannot; a whole pair stays.
        fs::path::string_type name;
        for (const std::uint32_t unit : {0x61u, 0xD800u, 0x62u, 0xDC00u, 0xD83Du, 0xDE00u})
            name += static_cast<fs::path::value_type>(unit);
        EXPECT_EQ(Utf8FromPath(fs::path(name)), "a\uFFFDb\uFFFD\U0001F600");
    }
}

}  // namespace
}  // namespace korvane
