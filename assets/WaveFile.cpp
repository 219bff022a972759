/*
 * Builds a canonical 44-byte RIFF/WAVE header for 16-bit mono PCM in memory, followed by the
 * samples. The whole file is then written in one call. EncodeWave does the layout through the
 * little-endian helpers, and WriteWaveFile only adds the file handling.
 */
#include "WaveFile.h"

#include <fstream>

namespace korvane::assets {

namespace {

constexpr int kBitsPerSample = 16;
constexpr int kChannels = 1;
constexpr std::uint32_t kHeaderBytes = 44;

// RIFF is little-endian whatever the host is, so the bytes are laid out by hand.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    // The low byte goes first.
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Shifts of 0, 8, 16 and 24 emit the four bytes, lowest first.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

// The literal carries a trailing NUL that is deliberately not written; only the four tag
// characters go out.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int index = 0; index < 4; ++index) {
        out.push_back(static_cast<std::uint8_t>(tag[index]));
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeWave(const std::vector<std::int16_t>& samples, int sampleRateHz) {
    // Two bytes per sample, so 1000 samples give 2000 data bytes.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    const auto blockAlignBytes = static_cast<std::uint16_t>(kChannels * kBitsPerSample / 8);

    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size counts everything after its own 8-byte preamble: 36 + dataBytes.
    PutU32(out, kHeaderBytes - 8 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);  // size of the PCM format chunk
    PutU16(out, 1);   // PCM
    PutU16(out, kChannels);
    PutU32(out, static_cast<std::uint32_t>(sampleRateHz));
    // The byte rate is the sample rate times the block size, for example 22050 × 2 = 44100.
    PutU32(out, static_cast<std::uint32_t>(sampleRateHz) * blockAlignBytes);
    PutU16(out, blockAlignBytes);
    PutU16(out, kBitsPerSample);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::int16_t sample : samples) {
        // The cast keeps the two's-complement bits, so -1 is written as FF FF.
        PutU16(out, static_cast<std::uint16_t>(sample));
    }
    return out;
}

bool WriteWaveFile(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRateHz,
                   std::string& error) {
    const std::vector<std::uint8_t> bytes = EncodeWave(samples, sampleRateHz);
    // If the open fails, the stream is already in a failed state, so the write does nothing and
    // the single check below catches both a failed open and a failed write.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace korvane::assets
