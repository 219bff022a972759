#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <cstdint>
#include <fstream>
#include <string>

#include "common/Utf8Path.h"
#include "platform/WaveSound.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

void AppendLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A tenth of a second of silence as 8 kHz 8-bit mono PCM, the simplest wave file there is.
std::string SilentWave() {
    const std::uint32_t samples = 800;
    std::string bytes = "RIFF";
    AppendLittleEndian(bytes, 36 + samples, 4);
    bytes += "WAVEfmt ";
    AppendLittleEndian(bytes, 16, 4);
    AppendLittleEndian(bytes, 1, 2);     // PCM
    AppendLittleEndian(bytes, 1, 2);     // one channel
    AppendLittleEndian(bytes, 8000, 4);  // samples per second
    AppendLittleEndian(bytes, 8000, 4);  // bytes per second
    AppendLittleEndian(bytes, 1, 2);     // bytes per sample
    AppendLittleEndian(bytes, 8, 2);     // bits per sample
    bytes += "data";
    AppendLittleEndian(bytes, samples, 4);
    return bytes + std::string(samples, '\x80');
}

TEST(WaveSound, AMissingFileOrAFolderFailsAndAWaveFileIsStarted) {
    ASSERT_TRUE(SystemPlaysWaveFiles()) << "Windows plays the sounds itself, without the Qt module";
    const test::TempFolder folder;

    const fs::path missing = folder / PathFromUtf8("n\u00e9ant.wav");
    const Status notThere = PlayWaveFile(missing);
    ASSERT_FALSE(notThere);
    EXPECT_EQ(notThere.Error.rfind(Utf8FromPath(missing) + ": ", 0), 0u) << notThere.Error;
    EXPECT_GT(notThere.Error.size(), Utf8FromPath(missing).size() + 2) << "the system's reason follows";
    const Status aFolder = PlayWaveFile(folder.Path());
    ASSERT_FALSE(aFolder);
    EXPECT_NE(aFolder.Error.find("not a regular file"), std::string::npos) << aFolder.Error;

    const fs::path wave = folder / PathFromUtf8("Klang \u00fc.wav");
    std::ofstream(wave, std::ios::binary) << SilentWave();
    const Status started = PlayWaveFile(wave);
    // Playing returns before the sound is heard; it refuses only where the system cannot play at all.
    if (!started && ::waveOutGetNumDevs() == 0)
        GTEST_SKIP() << "no audio device here, so nothing can play: " << started.Error;
    EXPECT_TRUE(started) << started.Error;
    ::PlaySoundW(nullptr, nullptr, 0);  // stops it, so the folder can go
}

}  // namespace
}  // namespace korvane
