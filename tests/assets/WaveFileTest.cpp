/*
 * Checks EncodeWave, which writes samples as a 44-byte RIFF/WAVE header followed by little-endian
 * 16-bit data. The tests read each header field back at its fixed offset. They also check that
 * WriteWaveFile fails with the path in its error text when the file cannot be created.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WaveFile.h"

namespace korvane::assets {
namespace {

// Assembles a little-endian value from four bytes. The top byte is widened to 32 bits before the
// shift by 24, so a byte of 0x80 or more does not shift into the sign bit of int.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::uint16_t ReadU16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Copies the four bytes at the offset as text; the caller keeps at + 4 within the vector.
std::string ReadTag(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4);
}

struct WaveCase {
    std::vector<std::int16_t> samples;
    int sampleRateHz;
};

void PrintTo(const WaveCase& c, std::ostream* os) {
    *os << c.samples.size() << " samples at " << c.sampleRateHz << " Hz";
}

class WaveHeaderTest : public testing::TestWithParam<WaveCase> {};

TEST_P(WaveHeaderTest, DescribesMonoSixteenBitPcm) {
    const WaveCase& wave = GetParam();
    const std::vector<std::uint8_t> bytes = EncodeWave(wave.samples, wave.sampleRateHz);
    const auto dataBytes = static_cast<std::uint32_t>(wave.samples.size() * 2);

    // ASSERT stops the test here, since every later read relies on the buffer holding the full
    // header and data.
    ASSERT_EQ(bytes.size(), 44 + dataBytes);
    EXPECT_EQ(ReadTag(bytes, 0), "RIFF");
    // The RIFF size counts every byte after the tag and this size field, hence the 8 subtracted.
    EXPECT_EQ(ReadU32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(ReadTag(bytes, 8), "WAVE");
    EXPECT_EQ(ReadTag(bytes, 12), "fmt ");
    EXPECT_EQ(ReadU32(bytes, 16), 16u);
    EXPECT_EQ(ReadU16(bytes, 20), 1);  // PCM
    EXPECT_EQ(ReadU16(bytes, 22), 1);  // mono
    EXPECT_EQ(ReadU32(bytes, 24), static_cast<std::uint32_t>(wave.sampleRateHz));
    // Byte rate follows from one channel of two bytes per sample: a 22050 Hz file gives 44100
    // bytes per second, and a block is 2 bytes.
    EXPECT_EQ(ReadU32(bytes, 28), static_cast<std::uint32_t>(wave.sampleRateHz) * 2);
    EXPECT_EQ(ReadU16(bytes, 32), 2);
    EXPECT_EQ(ReadU16(bytes, 34), 16);
    EXPECT_EQ(ReadTag(bytes, 36), "data");
    EXPECT_EQ(ReadU32(bytes, 40), dataBytes);
    for (std::size_t index = 0; index < wave.samples.size(); ++index) {
        // Reading back as unsigned and casting to int16 restores negative samples, so 0xFFFF
        // compares equal to -1.
        EXPECT_EQ(static_cast<std::int16_t>(ReadU16(bytes, 44 + 2 * index)), wave.samples[index]) << index;
    }
}

// The cases cover empty data, one zero sample, both int16 extremes, values that need both bytes,
// and a second rate for the rate fields.
INSTANTIATE_TEST_SUITE_P(Waves, WaveHeaderTest,
                         testing::Values(WaveCase{{}, 22050}, WaveCase{{0}, 22050},
                                         WaveCase{{1, -1, 32767, -32768, 256, -256}, 22050},
                                         WaveCase{{100, -100}, 44100}));

TEST(WaveFileTest, ReportsAnUnwritablePath) {
    std::string error;
    // Opening a file in a folder that does not exist fails, and the error must name the path.
    EXPECT_FALSE(WriteWaveFile("/nonexistent-folder/sound.wav", {1, 2, 3}, 22050, error));
    EXPECT_NE(error.find("/nonexistent-folder/sound.wav"), std::string::npos);
}

}  // namespace
}  // namespace korvane::assets
