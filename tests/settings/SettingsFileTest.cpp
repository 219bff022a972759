/*
 * Tests the positional settings file, in which each line holds one Settings member in a fixed
 * order. WriteSettingsFile and ReadSettingsFile handle the file, while SettingsLines and
 * ParseSettingsLines convert between Settings and lines in memory. The tests check exact bytes and
 * owner-only mode, empty lines for an absent position or core selection, a damaged line falling
 * back to its default while the rest loads, short, long and binary files, and the conversions
 * applied while reading.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "settings/SettingsFile.h"
#include "support/FileBytes.h"
#include "support/SystemFiles.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Every value away from its default, so a line read into the wrong member shows.
Settings EveryValueChanged() {
    Settings s;
    // A negative value, written as "-1200", shows that the position keeps its sign through the
    // file.
    s.Left = -1200;
    s.Top = 37;
    s.CheckBoxOnTop = s.CheckBoxAnim = s.CheckBoxMinMax = s.CheckBoxDelta = s.CheckBoxBackground = true;
    s.CheckBoxRunAtStartup = s.CheckBoxAutoExport = s.CheckBoxAutoGen = s.CheckBoxTPIndicator = true;
    s.CheckBoxMemScan = s.CheckBoxShowQuestions = true;
    s.TrackBarVal = 60;
    s.CheckBoxCPULog = true;
    s.ModComboCPULog = 0;
    s.MCCPUSelect = 3;
    s.TermsAccepted = true;
    s.CheckBoxSounds = s.CheckBoxLink = s.CheckBoxUserSelected = true;
    s.ModEdit1 = "my app.bin";
    s.CheckBoxAutoWarning = s.CheckBoxNewPrDetected = s.CheckBoxSysLoad = true;
    s.SuperEditValue = "20";
    s.CheckBoxPrCount = true;
    s.SuperEditValue2 = "999";
    s.CheckBoxGraphAttach = true;
    s.ModEditRecipient = "a@example.org, b@example.org";
    s.ModEditSender = "me@example.org";
    s.ModEditSMTP = "mail.example.org";
    s.MCPortSelect = 0;
    s.CheckBoxTLS = false;
    s.MCSSLMethod = 3;
    s.CheckBoxCPUUsage = true;
    s.SuperEditValue3 = "";
    s.CheckBoxMenuVisible = s.CheckBoxIndicators = true;
    return s;
}

TEST(SettingsFile, EveryValueSurvivesWritingAndReading) {
    test::TempFolder folder;
    const fs::path file = folder / SettingsFileName;
    // Default settings must round-trip too, including the empty lines of their absent values.
    for (const Settings& written : {Settings{}, EveryValueChanged()}) {
        const Status status = WriteSettingsFile(file, written);
        ASSERT_TRUE(status) << status.Error;
        const std::optional<Settings> read = ReadSettingsFile(file);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(*read == written);
    }
}

// 39 lines in the positional order, CR LF after each, readable by the owner only.
TEST(SettingsFile, FileForm) {
    test::TempFolder folder;
    const fs::path file = folder / SettingsFileName;
    Settings s = EveryValueChanged();
    // The SMTP text is written trimmed, as "padded.example.org" in the expected bytes.
    s.ModEditSMTP = "  padded.example.org \t";
    ASSERT_TRUE(WriteSettingsFile(file, s));
    const std::string expected =
        "-1200\r\n37\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n60\r\n1\r\n0\r\n3\r\n1\r\n1\r"
        "\n"
        "1\r\n1\r\nmy app.bin\r\n1\r\n1\r\n1\r\n20\r\n1\r\n999\r\n1\r\na@example.org, b@example.org\r\n"
        "me@example.org\r\npadded.example.org\r\n0\r\n0\r\n3\r\n1\r\n\r\n1\r\n1\r\n";
    EXPECT_EQ(test::ReadBytes(file), expected);
    EXPECT_NE(test::ModeIsOwnerOnly(file), false);
}

TEST(SettingsFile, MissingFileGivesNothing) {
    test::TempFolder folder;
    EXPECT_FALSE(ReadSettingsFile(folder / SettingsFileName).has_value());
}

TEST(SettingsFile, PositionAndCoreSelectionAbsentAreEmptyLines) {
    const std::vector<std::string> lines = SettingsLines(Settings{});
    ASSERT_EQ(lines.size(), SettingsLineCount);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[16], "");
    // An empty first line reads back as an absent Left, not as zero.
    EXPECT_FALSE(ParseSettingsLines(lines).Left.has_value());
}

// One damaged line on top of a file written from EveryValueChanged: that line keeps the default
// given to the reader, every other line still loads.
struct DamagedLine {
    const char* Name;
    std::size_t Line;  // 1-based
    std::string Text;
};

void PrintTo(const DamagedLine& c, std::ostream* os) { *os << c.Name; }

class DamagedSettingsLine : public testing::TestWithParam<DamagedLine> {};

TEST_P(DamagedSettingsLine, KeepsItsDefaultAndTheRestLoads) {
    const DamagedLine& c = GetParam();
    std::vector<std::string> lines = SettingsLines(EveryValueChanged());
    // Line is 1-based, hence the minus one.
    lines[c.Line - 1] = c.Text;
    const Settings read = ParseSettingsLines(lines);

    // Expected: every changed value, except the damaged line's, which is the default.
    std::vector<std::string> expectedLines = SettingsLines(EveryValueChanged());
    expectedLines[c.Line - 1] = SettingsLines(Settings{})[c.Line - 1];
    EXPECT_EQ(SettingsLines(read), expectedLines);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedSettingsLine,
    testing::Values(DamagedLine{"LeftNotANumber", 1, "left"}, DamagedLine{"TopEmpty", 2, ""},
                    DamagedLine{"TopHalfANumber", 2, "12px"}, DamagedLine{"FlagNotANumber", 3, "yes"},
                    DamagedLine{"FlagBinary", 8, std::string("\x01\x00\xff", 3)},
                    DamagedLine{"SliderZero", 14, "0"}, DamagedLine{"SliderFiveHundred", 14, "500"},
                    DamagedLine{"SliderHuge", 14, "99999999999999999999"},
                    DamagedLine{"CpuLogIndexOutOfRange", 16, "9"},
                    DamagedLine{"CpuLogIndexNegative", 16, "-1"},
                    DamagedLine{"CoreSelectorNegative", 17, "-2"}, DamagedLine{"ImageNameBlank", 22, "   "},
                    DamagedLine{"ThresholdNotDigits", 26, "9O"}, DamagedLine{"ThresholdTooLong", 28, "1000"},
                    DamagedLine{"ThresholdNegative", 37, "-5"},
                    DamagedLine{"TextWithControlCharacters", 30, std::string("a\x00b@example.org", 15)},
                    DamagedLine{"PortIndexOutOfRange", 33, "3"}, DamagedLine{"SslIndexOutOfRange", 35, "4"}));

TEST(SettingsFile, ShortLongAndBinaryFilesLoadWhatTheyCan) {
    const Settings full = EveryValueChanged();
    std::vector<std::string> lines = SettingsLines(full);

    // Fewer lines: the missing ones keep their defaults.
    const Settings shortFile = ParseSettingsLines({lines.begin(), lines.begin() + 10});
    EXPECT_TRUE(shortFile.CheckBoxAutoGen);
    EXPECT_EQ(shortFile.TrackBarVal, Settings{}.TrackBarVal);
    EXPECT_EQ(shortFile.ModEditSMTP, Settings{}.ModEditSMTP);

    // More lines: the extra ones are ignored.
    std::vector<std::string> longer = lines;
    // Lines past the last member are not read, so the result equals the full settings.
    longer.insert(longer.end(), {"0", "garbage", ""});
    EXPECT_TRUE(ParseSettingsLines(longer) == full);

    // A binary file: nothing crashes and no flag, number or list index comes from it (free texts
    // may take what looks like text).
    test::TempFolder folder;
    const fs::path file = folder / SettingsFileName;
    std::string binary;
    // Since 131 is odd, every 256 consecutive values of i give each byte value once, so the 4096
    // bytes hold every value 16 times, CR and LF among them.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) % 256);
    std::ofstream(file, std::ios::binary) << binary;
    const std::optional<Settings> read = ReadSettingsFile(file);
    ASSERT_TRUE(read.has_value());
    const std::vector<std::string> readLines = SettingsLines(*read);
    const std::vector<std::string> defaultLines = SettingsLines(Settings{});
    for (std::size_t i = 0; i < SettingsLineCount; ++i) {
        if (i >= 29 && i <= 31) continue;
        EXPECT_EQ(readLines[i], defaultLines[i]) << "line " << i + 1;
    }
}

TEST(SettingsFile, ReadingConvertsAsTheControlsDo) {
    std::vector<std::string> lines = SettingsLines(Settings{});
    lines[2] = " 7 ";                // any non-zero number checks a box
    lines[21] = " Firefox-ESR.bin";  // the image name is applied as read, in lower case
    // The surrounding spaces are trimmed from the recipient.
    lines[29] = "  someone@example.org  ";
    // A leading plus sign is accepted, and "+12" reads as 12.
    lines[13] = "+12";
    const Settings read = ParseSettingsLines(lines);
    EXPECT_TRUE(read.CheckBoxOnTop);
    EXPECT_EQ(read.ModEdit1, " firefox-esr.bin");
    EXPECT_EQ(read.ModEditRecipient, "someone@example.org");
    EXPECT_EQ(read.TrackBarVal, 12);
}

}  // namespace
}  // namespace korvane
