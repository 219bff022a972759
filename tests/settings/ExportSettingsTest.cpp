/*
 * Tests the export settings: parsing the metrics listen address, saving and loading the export
 * file, and the command-line options laid over it. Each accepted address is written back with Text
 * and parsed again, so the written form must parse to itself. ExportSettingsStore is checked for
 * exact file bytes, defaults on a missing file, and refusing to save over a file it could not
 * read. ParseKorvaneCommandLine separates its own options from arguments it passes on, and
 * WithCommandLine applies those options to the file's settings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/ExportCommandLine.h"
#include "settings/ExportSettings.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct AddressCase {
    const char* Text;
    // When Host is nullopt the text must be refused, and Port and Written are not looked at.
    std::optional<std::string> Host;  // empty: refused
    std::uint16_t Port = 0;
    const char* Written = "";
};
void PrintTo(const AddressCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }

class ListenAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ListenAddressTest, ParsedOrRefused) {
    const AddressCase& c = GetParam();
    const auto address = ParseListenAddress(c.Text);
    if (!c.Host) {
        // The streamed message is built only when the expectation fails, that is, when a text
        // meant to be refused was parsed.
        EXPECT_FALSE(address) << address->Text();
        return;
    }
    ASSERT_TRUE(address);
    EXPECT_EQ(address->Host, *c.Host);
    EXPECT_EQ(address->Port, c.Port);
    EXPECT_EQ(address->Text(), c.Written);
    // The round trip: the written form must parse back to the same text.
    EXPECT_EQ(ParseListenAddress(address->Text())->Text(), c.Written);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ListenAddressTest,
    ::testing::Values(AddressCase{"127.0.0.1:9464", "127.0.0.1", 9464, "127.0.0.1:9464"},
                      AddressCase{" 0.0.0.0:80 ", "0.0.0.0", 80, "0.0.0.0:80"},
                      AddressCase{"9100", "127.0.0.1", 9100, "127.0.0.1:9100"},
                      AddressCase{"[::1]:9464", "::1", 9464, "[::1]:9464"},
                      AddressCase{"[fe80::1]:1", "fe80::1", 1, "[fe80::1]:1"},
                      AddressCase{"localhost:9464", std::nullopt}, AddressCase{"127.0.0.1:0", std::nullopt},
                      AddressCase{"127.0.0.1:65536", std::nullopt}, AddressCase{"256.0.0.1:80", std::nullopt},
                      AddressCase{"1.2.3:80", std::nullopt}, AddressCase{"1.2.3.4.5:80", std::nullopt},
                      AddressCase{"::1:9464", std::nullopt}, AddressCase{"[::1 ]:9464", std::nullopt},
                      AddressCase{"127.0.0.1:", std::nullopt}, AddressCase{"", std::nullopt},
                      AddressCase{"127.0.0.1:94a", std::nullopt}, AddressCase{"[]:80", std::nullopt}));

TEST(ExportSettings, EveryValueSurvivesTheFile) {
    test::TempFolder folder;
    ExportSettings s;
    s.Notifications = s.NotifyNewPrograms = s.Metrics = true;
    s.MetricsListen = *ParseListenAddress("[::1]:9100");
    s.MetricsTopCount = 7;
    ExportSettingsStore store(folder / ExportFileName);
    ASSERT_TRUE(store.Save(s).Ok());
    // One key=value line per setting in a fixed order, CR LF after each, with true written as 1.
    EXPECT_EQ(test::ReadBytes(folder / ExportFileName),
              "notifications=1\r\nnotify_new_programs=1\r\nmetrics=1\r\nmetrics_listen=[::1]:9100\r\n"
              "metrics_top=7\r\n");
    const ExportSettings read = ExportSettingsStore(folder / ExportFileName).Load();
    // The comparison goes through the written lines, so every field that is saved must survive the
    // load.
    EXPECT_EQ(ExportSettingsLines(read), ExportSettingsLines(s));
}

TEST(ExportSettings, DamagedLinesAreIgnoredAndTheOthersApply) {
    // Each bad line is dropped on its own. "notifications = 1" is accepted with spaces around "=",
    // while "yes" and a value with a control byte leave their flags false. metrics_top=0 is
    // refused but the later 1000 is taken, so 1000 lies within range, and the host name leaves the
    // default address.
    const ExportSettings s = ParseExportSettingsLines(
        {"notifications = 1", "metrics=yes", "metrics_top=0", "metrics_listen=example.org:80",
         "no equals sign", "=1", "unknown=1", "notify_new_programs=1\x01", "metrics_top=1000"});
    EXPECT_TRUE(s.Notifications);
    EXPECT_FALSE(s.Metrics);
    EXPECT_FALSE(s.NotifyNewPrograms);
    EXPECT_EQ(s.MetricsListen.Text(), "127.0.0.1:9464");
    EXPECT_EQ(s.MetricsTopCount, 1000);
}

TEST(ExportSettings, AMissingFileGivesTheDefaultsAndAnUnreadableOneIsNotWrittenOver) {
    test::TempFolder folder;
    ExportSettingsStore missing(folder / ExportFileName);
    EXPECT_EQ(ExportSettingsLines(missing.Load()), ExportSettingsLines(ExportSettings{}));
    // A missing file is not an error: the defaults load and no message is held.
    EXPECT_EQ(missing.HeldMessage(), "");

    // A folder where the file should be cannot be read, and stays as it is.
    fs::create_directory(folder / "held");
    // A directory at the file's path makes Load fail. The store then holds a message and refuses
    // to Save, so the directory is left as it was.
    fs::create_directory(folder / "held" / ExportFileName);
    ExportSettingsStore held(folder / "held" / ExportFileName);
    held.Load();
    EXPECT_NE(held.HeldMessage(), "");
    EXPECT_FALSE(held.Save(ExportSettings{}).Ok());
    EXPECT_TRUE(fs::is_directory(folder / "held" / ExportFileName));
}

TEST(KorvaneCommandLine, OptionsOverTheFileAndTheRestPassedOn) {
    const auto line =
        ParseKorvaneCommandLine({"-platform", "offscreen", "--metrics-listen", "0.0.0.0:9100",
                                 "--notifications", "--no-notify-new-programs", "--metrics-top=5"});
    ASSERT_TRUE(line) << line.Error();
    EXPECT_THAT(line->PassedOn, ::testing::ElementsAre("-platform", "offscreen"));
    ExportSettings file;
    file.NotifyNewPrograms = true;
    file.MetricsTopCount = 50;
    // Options override the file: 50 becomes 5 and the file's true NotifyNewPrograms becomes false.
    // Metrics turns on although only --metrics-listen was given, since no default or file value
    // set it.
    const ExportSettings s = WithCommandLine(file, line.Value());
    EXPECT_TRUE(s.Notifications);
    EXPECT_FALSE(s.NotifyNewPrograms);
    EXPECT_TRUE(s.Metrics);
    EXPECT_EQ(s.MetricsListen.Text(), "0.0.0.0:9100");
    EXPECT_EQ(s.MetricsTopCount, 5);

    // --no-metrics turns metrics off but keeps the listen address that was set.
    const ExportSettings off = WithCommandLine(s, ParseKorvaneCommandLine({"--no-metrics"}).Value());
    EXPECT_FALSE(off.Metrics);
    EXPECT_EQ(off.MetricsListen.Text(), "0.0.0.0:9100");
    EXPECT_EQ(ExportSettingsLines(WithCommandLine(s, ParseKorvaneCommandLine({}).Value())),
              ExportSettingsLines(s));
}

TEST(KorvaneCommandLine, BadOptionsSayWhat) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--metrics-listen"}, "needs a value"},      {{"--metrics-listen", "localhost:80"}, "ADDRESS:PORT"},
        {{"--metrics-top", "0"}, "1 to 1000"},        {{"--metrics-top=12x"}, "1 to 1000"},
        {{"--verbose"}, "Unknown option: --verbose"}, {{"--notifications=1"}, "Unknown option"},
    };
    for (const auto& [arguments, text] : cases) {
        const auto line = ParseKorvaneCommandLine(arguments);
        ASSERT_FALSE(line) << arguments[0];
        EXPECT_THAT(line.Error(), HasSubstr(text));
    }
    // --help parses without error and sets Help.
    EXPECT_TRUE(ParseKorvaneCommandLine({"--help"})->Help);
    for (const char* option : {"--metrics-listen ADDRESS:PORT", "--notifications", "--notify-new-programs",
                               "--metrics-top N", "--no-metrics", "--help"})
        EXPECT_THAT(KorvaneHelpText(), HasSubstr(option));
}

}  // namespace
}  // namespace korvane
