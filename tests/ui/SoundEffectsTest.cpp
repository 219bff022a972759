/*
 * Checks the sound switch of SoundEffects through RecordingSounds, which records in Played the
 * full path of each sound it would play. A file name resolves under the program folder's wav
 * folder. The state before a click decides whether the checkbox sound is heard. The state after it
 * decides the icon, its hint and whether ordinary sounds play, while forced sounds play either
 * way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RecordingSounds.h"
#include "ui/SoundEffects.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using RecordingSounds = test::RecordingSounds<SoundEffects>;

struct SwitchCase {
    const char* Name;
    bool Before;
    bool Clicked;
    bool ClickHeard;
    const char* IconFile;
    const char* IconHint;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.Name; }

class SoundSwitchTest : public ::testing::TestWithParam<SwitchCase> {
protected:
    const fs::path programFolder = "/opt/korvane";
    // Sounds are looked up under this folder, so expected paths are built from it with Wave.
    RecordingSounds sounds{programFolder};

    fs::path Wave(const char* file) const { return programFolder / "wav" / file; }
};

TEST_P(SoundSwitchTest, TheStateBeforeTheClickDecidesTheClickAndTheNewStateTheRest) {
    const SwitchCase& c = GetParam();
    sounds.SetSoundsEnabled(c.Before);

    sounds.SwitchSounds(c.Clicked);
    // Only a click made while sounds were on is heard: OnToOff plays checkbox.wav, OffToOn plays
    // nothing.
    EXPECT_EQ(sounds.Played, c.ClickHeard ? std::vector{Wave("checkbox.wav")} : std::vector<fs::path>{});
    EXPECT_EQ(sounds.SoundsEnabled(), c.Clicked);
    const SoundIcon icon = SoundIconFor(sounds.SoundsEnabled());
    EXPECT_EQ(icon.File, c.IconFile);
    EXPECT_EQ(icon.Hint, c.IconHint);

    // An ordinary sound follows the new state; the forced one sounds in both.
    sounds.Played.clear();
    sounds.PlaySoundFile("click.wav");
    sounds.PlaySoundFileForced("warning.wav");
    std::vector<fs::path> expected;
    if (c.Clicked) expected.push_back(Wave("click.wav"));
    expected.push_back(Wave("warning.wav"));
    EXPECT_EQ(sounds.Played, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, SoundSwitchTest,
    ::testing::Values(SwitchCase{"OnToOff", true, false, true, "sound_mute.bmp", "Sound effects disabled"},
                      SwitchCase{"OffToOn", false, true, false, "sound.bmp", "Sound effects enabled"},
                      SwitchCase{"OnStaysOn", true, true, true, "sound.bmp", "Sound effects enabled"},
                      SwitchCase{"OffStaysOff", false, false, false, "sound_mute.bmp",
                                 "Sound effects disabled"}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.Name); });

TEST(SoundEffects, SilentUntilSwitchedOn) {
    // A new object starts with sounds off, so nothing is recorded.
    RecordingSounds sounds("/opt/korvane");
    sounds.PlaySoundFile("start.wav");
    EXPECT_TRUE(sounds.Played.empty());
}

}  // namespace
}  // namespace korvane
