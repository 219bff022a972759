#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::assets {

// A complete RIFF/WAVE file holding 16-bit PCM mono samples.
std::vector<std::uint8_t> EncodeWave(const std::vector<std::int16_t>& samples, int sampleRateHz);

// Writes EncodeWave's bytes to path; false (and error set) when the file cannot be written.
bool WriteWaveFile(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRateHz,
                   std::string& error);

}  // namespace korvane::assets
