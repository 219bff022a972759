#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/TextFile.h"
#include "settings/PasswordFile.h"
#include "support/FileBytes.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The fixture was worked out once, outside this code, from the cipher's steps and its built-in
// values: the substituted password "Kkhyks Txrr 26!", its digest and the two key digests.
const fs::path Fixture = fs::path(KORVANE_TEST_DIR) / "fixtures" / "settings.dat";
constexpr const char* FixturePassword = "Secret Pass 42!";

TEST(PasswordFile, KnownPasswordGivesTheFixtureBytes) {
    const std::string fixture = test::ReadBytes(Fixture);
    ASSERT_EQ(fixture.size(), 98u);
    EXPECT_EQ(EncodePasswordFile(FixturePassword), fixture);
    const PasswordFileRead read = ReadPasswordFile(Fixture);
    EXPECT_EQ(read.State, PasswordFileState::Matches);
    EXPECT_EQ(read.Password, FixturePassword);
}

// The reader's three outcomes: no file, a check string that does not match (the decoded password
// is still handed back), and a match.
TEST(PasswordFile, ReaderOutcomes) {
    test::TempFolder folder;
    const fs::path file = folder / "settings.dat";

    const PasswordFileRead missing = ReadPasswordFile(file);
    EXPECT_EQ(missing.State, PasswordFileState::Missing);
    EXPECT_EQ(missing.Password, "");

    ASSERT_TRUE(WritePasswordFile(file, "hunter2"));
    const PasswordFileRead matches = ReadPasswordFile(file);
    EXPECT_TRUE(matches.Ok());
    EXPECT_EQ(matches.Password, "hunter2");

    std::string bytes = test::ReadBytes(file);
    bytes.back() = static_cast<char>(bytes.back() ^ 1);
    test::WriteBytes(file, bytes);
    const PasswordFileRead altered = ReadPasswordFile(file);
    EXPECT_EQ(altered.State, PasswordFileState::Mismatch);
    EXPECT_EQ(altered.Password, "hunter2");
}

class PasswordRoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(PasswordRoundTrip, ComesBackUnchangedFromAnOwnerOnlyFile) {
    test::TempFolder folder;
    const fs::path file = folder / "settings.dat";
    const Status written = WritePasswordFile(file, GetParam());
    ASSERT_TRUE(written) << written.Error;
    const PasswordFileRead read = ReadPasswordFile(file);
    EXPECT_EQ(read.State, PasswordFileState::Matches);
    EXPECT_EQ(read.Password, GetParam());
    EXPECT_EQ(fs::file_size(file), 1 + 32 + 1 + GetParam().size() + 1 + 32 + 1 + GetParam().size());
    EXPECT_NE(test::ModeIsOwnerOnly(file), false);
}

INSTANTIATE_TEST_SUITE_P(Passwords, PasswordRoundTrip,
                         testing::Values("", "abcdefghijklmnopqrstuvwxy", "ZYXWVUTSRQPONMLKJIHGFEDCB",
                                         "0123456789", " !\"#$%&'()*+,-./:;<=>?@[\\", "]^_`{|}~\x7f\t",
                                         "Aa0 Zz9", "p\xC3\xA4ssw\xC3\xB6rd \xC5\x91sz",
                                         // 25 bytes: 8 two-byte letters, a three-byte sign, 6 ASCII
                                         "\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3\xC3\xB6\xC5\x91"
                                         "\xC3\xBA\xC3\xBC\xE2\x82\xAC"
                                         "abcdef"));

struct DamagedCase {
    const char* Name;
    std::string Bytes;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.Name; }

std::string ValidBytes() { return EncodePasswordFile("Secret1"); }

std::string CutTo(std::size_t size) { return ValidBytes().substr(0, size); }

// A password field longer than the key digests cannot be checked and must not be read past.
std::string LongPasswordField() {
    std::string bytes = ValidBytes();
    const std::string key1 = bytes.substr(0, 33);
    return key1 + '\x28' + std::string(40, 'a') + key1 + '\x28' + std::string(40, 'b');
}

class DamagedPasswordFile : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPasswordFile, IsAMismatch) {
    EXPECT_EQ(DecodePasswordFile(GetParam().Bytes).State, PasswordFileState::Mismatch);
    test::TempFolder folder;
    test::WriteBytes(folder / "settings.dat", GetParam().Bytes);
    EXPECT_EQ(ReadPasswordFile(folder / "settings.dat").State, PasswordFileState::Mismatch);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPasswordFile,
    testing::Values(DamagedCase{"Empty", ""}, DamagedCase{"LengthByteOnly", CutTo(1)},
                    DamagedCase{"FirstFieldCut", CutTo(20)}, DamagedCase{"PasswordCut", CutTo(36)},
                    DamagedCase{"SecondKeyCut", CutTo(50)},
                    DamagedCase{"CheckCut", CutTo(ValidBytes().size() - 1)},
                    DamagedCase{"TrailingByte", ValidBytes() + 'x'},
                    DamagedCase{"CheckLongerThanPassword",
                                ValidBytes().substr(0, 74) + '\x08' + ValidBytes().substr(75) + 'x'},
                    DamagedCase{"LengthsPointPastTheEnd", std::string(4, '\xff')},
                    DamagedCase{"PasswordLongerThanDigests", LongPasswordField()},
                    DamagedCase{"RandomBytes",
                                std::string("\x9c\x01\xfe\x33\x00\x7f\x20\x41\x05\xaa\x02", 11)}));

TEST(DamagedPasswordFile, EveryCutOfAValidFileIsAMismatch) {
    const std::string valid = ValidBytes();
    for (std::size_t size = 0; size < valid.size(); ++size) {
        EXPECT_EQ(DecodePasswordFile(valid.substr(0, size)).State, PasswordFileState::Mismatch) << size;
    }
}

// A password the check string cannot guard is refused with a message, and no file is written.
TEST(PasswordFile, RefusesWhatItCouldNotReadBack) {
    test::TempFolder folder;
    const fs::path file = folder / "settings.dat";
    // 26 bytes, as 26 letters or as 13 accented ones.
    for (const std::string& password : {std::string(26, 'a'), [] {
                                            std::string accented;
                                            for (int i = 0; i < 13; ++i) accented += "\xC3\xA4";
                                            return accented;
                                        }()}) {
        const Status written = WritePasswordFile(file, password);
        EXPECT_FALSE(written);
        EXPECT_NE(written.Error.find("It was not saved."), std::string::npos) << written.Error;
        EXPECT_FALSE(fs::exists(file));
    }
}

// The field keeps what the file stores: 25 bytes at most, never half a character.
TEST(PasswordFile, TheFieldKeepsWholeCharactersUpToTheStoredBytes) {
    const std::string accented = "\xC3\xA4";  // two bytes
    const struct {
        std::string typed;
        std::string kept;
    } cases[] = {
        {std::string(25, 'a'), std::string(25, 'a')},
        {std::string(26, 'a'), std::string(25, 'a')},
        {std::string(24, 'a') + accented, std::string(24, 'a')},  // the letter would be cut
        {std::string(23, 'a') + accented, std::string(23, 'a') + accented},
        {std::string(23, 'a') + "\xE2\x82\xAC", std::string(23, 'a')},  // three bytes do not fit in two
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PasswordFieldText(c.typed), c.kept) << c.typed;
        EXPECT_EQ(CheckStoredPassword(PasswordFieldText(c.typed)), "") << c.typed;
    }
}

}  // namespace
}  // namespace korvane
