/*
 * Tests how stored files are read and when one may be written over. Three readers (file head,
 * first lines, tail) each return a StoredFileText: a State of Read, Missing or Unreadable, the
 * bytes, a Cut flag and an error naming the path. A parameterised table puts a regular file,
 * nothing, a folder, links, a FIFO, a device or a locked file where the file belongs. Limit tests
 * check byte caps and where a tail starts. StoredFileHold refuses writes after an unreadable load
 * until the path is free, and a last table ties IsPlainText, PlainText and ValidUtf8 together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/PlainText.h"
#include "common/StoredFileHold.h"
#include "common/TextFile.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" unchanged on disk on Windows too; the temporary stream closes the file
// at the end of the statement.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// What may stand where a stored file belongs, and what reading it must find.
struct PlaceCase {
    const char* Name;
    // Builds whatever stands at the given path; the link cases also make a sibling file that the
    // link points to.
    void (*Make)(const fs::path&);
    StoredFileState State;
    // Set for cases that rely on permission bits stopping the file's owner; the test skips these
    // where that does not hold.
    bool NeedsNonRoot = false;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.Name; }

class StoredFilePlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(StoredFilePlace, IsReadOnlyWhenARegularFileAndNeverBlocks) {
    const PlaceCase& c = GetParam();
    if (c.NeedsNonRoot && !test::PermissionBitsKeepOwnerOut())
        GTEST_SKIP() << "permission bits keep no owner out here (root, or Windows)";
    test::TempFolder folder;
    const fs::path path = folder / "stored.dat";
    c.Make(path);
    // Every reader of stored files goes the same way; none of them waits for a FIFO's writer.
    for (const StoredFileText& read :
         {ReadStoredFile(path, 100), ReadStoredLineBytes(path, 3, 100), ReadStoredFileTail(path, 100)}) {
        EXPECT_EQ(read.State, c.State);
        if (c.State == StoredFileState::Read) {
            // The CR stays in the result, so the stored readers return the raw bytes with no
            // line-ending conversion.
            EXPECT_EQ(read.Bytes, "x\r\n");
            EXPECT_TRUE(read.Error.empty());
        } else {
            // Every state other than Read yields no bytes, even for a place that could be opened,
            // such as a device.
            EXPECT_TRUE(read.Bytes.empty());
        }
        if (c.State == StoredFileState::Unreadable) {
            // Only Unreadable is checked for an error that names the path; Missing is not.
            EXPECT_NE(read.Error.find(path.string()), std::string::npos);
        }
    }
    // ReadFileBytes may give nothing even for a readable file, but it must never return bytes
    // where the stored readers refuse. The expression is false whenever it gives nothing or the
    // state is Read.
    EXPECT_FALSE(ReadFileBytes(path).has_value() && c.State != StoredFileState::Read);
    // FileExists counts any entry as present, whether folder, FIFO, link or locked file, so only
    // Missing makes it false.
    EXPECT_EQ(FileExists(path), c.State != StoredFileState::Missing);
}

const PlaceCase PlaceCases[] = {
    PlaceCase{"Regular", [](const fs::path& p) { WriteBytes(p, "x\r\n"); }, StoredFileState::Read},
    PlaceCase{"Missing", [](const fs::path&) {}, StoredFileState::Missing},
    PlaceCase{"Folder", [](const fs::path& p) { fs::create_directory(p); }, StoredFileState::Unreadable},
#ifndef _WIN32
    // The places only a POSIX system has (Windows lets only an administrator make a link): a
    // link, a FIFO, a device, and permission bits that keep the owner out.
    PlaceCase{"LinkToRegular",
              [](const fs::path& p) {
                  WriteBytes(p.string() + ".real", "x\r\n");
                  // The link leads to a regular file beside the stored path, so the readers must
                  // follow it and read the target's bytes.
                  fs::create_symlink(p.string() + ".real", p);
              },
              StoredFileState::Read},
    PlaceCase{"Fifo", [](const fs::path& p) { test::MakeFifo(p); }, StoredFileState::Unreadable},
    PlaceCase{"LinkToDevice", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
              StoredFileState::Unreadable},
    PlaceCase{"NoPermission",
              [](const fs::path& p) {
                  WriteBytes(p, "x\r\n");
                  // perms::none clears every bit, so a non-root owner cannot open the file even
                  // though it exists.
                  fs::permissions(p, fs::perms::none);
              },
              StoredFileState::Unreadable, true},
#endif
};

INSTANTIATE_TEST_SUITE_P(Places, StoredFilePlace, testing::ValuesIn(PlaceCases),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.Name; });

TEST(StoredFileLimits, AHugeFileIsReadOnlyAsFarAsItCanSensiblyGo) {
    test::TempFolder folder;
    const fs::path path = folder / "huge.txt";
    // Two lines and then 8 MB of line breaks.
    WriteBytes(path, "a\r\nb\r\n" + std::string(8 << 20, '\n'));

    // Asking for two lines under a 1 MB cap stops after the second CRLF. Cut is true because bytes
    // remain after it.
    const StoredFileText lines = ReadStoredLineBytes(path, 2, 1 << 20);
    EXPECT_EQ(lines.State, StoredFileState::Read);
    EXPECT_EQ(lines.Bytes, "a\r\nb\r\n");
    EXPECT_TRUE(lines.Cut);

    // A 1000-byte cap returns exactly the first 1000 bytes and marks the result Cut.
    const StoredFileText head = ReadStoredFile(path, 1000);
    EXPECT_EQ(head.Bytes.size(), 1000u);
    EXPECT_TRUE(head.Cut);

    // 1 << 30 lines cannot fit in 4096 bytes, so the byte cap decides where reading ends.
    const StoredFileText tooManyLines = ReadStoredLineBytes(path, 1 << 30, 4096);
    EXPECT_EQ(tooManyLines.Bytes.size(), 4096u) << "the byte limit holds whatever the line count";
    EXPECT_TRUE(tooManyLines.Cut);
}

TEST(StoredFileLimits, AFileAtTheLimitIsWholeAndTheTailStartsAtALine) {
    test::TempFolder folder;
    const fs::path path = folder / "log.txt";
    WriteBytes(path, "one\r\ntwo\r\nthree\r\n");

    // The file is 17 bytes (5 + 5 + 7), so a cap equal to its size returns it whole with Cut
    // false. Cut means bytes were left unread, not that the cap was reached.
    const StoredFileText exact = ReadStoredFile(path, 17);
    EXPECT_EQ(exact.Bytes, "one\r\ntwo\r\nthree\r\n");
    EXPECT_FALSE(exact.Cut);
    const StoredFileText exactLines = ReadStoredLineBytes(path, 3, 100);
    EXPECT_EQ(exactLines.Bytes, exact.Bytes);
    EXPECT_FALSE(exactLines.Cut);

    // A 9-byte tail of the 17-byte file starts at byte 8. Whatever comes before the first line
    // break in it is dropped, so the result starts at a line, and Cut reports the skipped bytes.
    const StoredFileText tail = ReadStoredFileTail(path, 9);
    EXPECT_EQ(tail.Bytes, "three\r\n") << "the part read began inside \"two\"";
    EXPECT_TRUE(tail.Cut);
    // A tail as large as the file starts at byte 0, which is already a line start, so nothing is
    // dropped and Cut stays false.
    const StoredFileText whole = ReadStoredFileTail(path, 17);
    EXPECT_EQ(whole.Bytes, exact.Bytes);
    EXPECT_FALSE(whole.Cut);
}

TEST(StoredFileHoldRule, AnUnreadableFileIsNotWrittenUntilItIsMovedAway) {
    test::TempFolder folder;
    const fs::path path = folder / "settings.ini";
    // A folder at the settings path makes the load come back Unreadable.
    fs::create_directory(path);

    StoredFileHold hold;
    // Loaded takes the read result; an Unreadable one puts the hold on and keeps a message built
    // from the read's error.
    hold.Loaded(ReadStoredFile(path, 100));
    ASSERT_TRUE(hold.Held());
    EXPECT_NE(hold.Message().find(path.string() + ": not a regular file"), std::string::npos);
    // While the hold stands and something still occupies the path, MayWrite returns a Status that
    // converts to false and carries an error.
    const Status refused = hold.MayWrite(path);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Error.find("not written over"), std::string::npos);

    // Once nothing stands at the path, MayWrite succeeds and lifts the hold, so Held turns false
    // as a side effect of that call.
    fs::rename(path, folder / "moved away");
    EXPECT_TRUE(hold.MayWrite(path));
    EXPECT_FALSE(hold.Held());

    // A file read cleanly, or missing, is never held.
    WriteBytes(path, "x");
    hold.Loaded(ReadStoredFile(path, 100));
    EXPECT_FALSE(hold.Held());
    EXPECT_TRUE(hold.MayWrite(path));
}

struct PlainCase {
    const char* Name;
    std::string Text;
    // Whether IsPlainText accepts the text unchanged.
    bool Plain;
    // What PlainText turns the text into.
    std::string Made;
    std::string Valid;  // what ValidUtf8 makes of it: only the bytes that are no UTF-8 replaced
};

void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.Name; }

class PlainTextCases : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainTextCases, CheckAndRepairAgree) {
    const PlainCase& c = GetParam();
    EXPECT_EQ(IsPlainText(c.Text), c.Plain);
    EXPECT_EQ(PlainText(c.Text), c.Made);
    // PlainText's output must itself pass IsPlainText, so one repair is always enough.
    EXPECT_TRUE(IsPlainText(PlainText(c.Text)));
    EXPECT_EQ(ValidUtf8(c.Text), c.Valid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainTextCases,
    testing::Values(PlainCase{"Empty", "", true, "", ""},
                    PlainCase{"Ascii", "notepad.exe", true, "notepad.exe", "notepad.exe"},
                    PlainCase{"MultiByte", "\u00e4\u20ac\U0001F600", true, "\u00e4\u20ac\U0001F600",
                              "\u00e4\u20ac\U0001F600"},
                    PlainCase{"LineBreaks", "a\r\nb\tc", false, "a  b c", "a\r\nb\tc"},
                    PlainCase{"DelAndC1",
                              "a\x7f"
                              "b\u0085c",
                              false, "a b c",
                              "a\x7f"
                              "b\u0085c"},
                    PlainCase{"StrayByte",
                              "a\xff"
                              "b",
                              false, "a\uFFFDb", "a\uFFFDb"},
                    PlainCase{"CutSequence", "a\xe2\x82", false, "a\uFFFD\uFFFD", "a\uFFFD\uFFFD"},
                    PlainCase{"Overlong", "\xc0\xaf", false, "\uFFFD\uFFFD", "\uFFFD\uFFFD"},
                    PlainCase{"Surrogate", "\xed\xa0\x80", false, "\uFFFD\uFFFD\uFFFD",
                              "\uFFFD\uFFFD\uFFFD"}),
    [](const testing::TestParamInfo<PlainCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace korvane
