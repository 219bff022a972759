#pragma once

#include <cstdint>
#include <vector>

namespace korvane::assets {

enum class Waveform { Sine, Triangle, Square, Noise };

// One voice of a sound. The envelope rises over attackMs, decays exponentially, then falls to
// silence over releaseMs, so every note starts and ends at zero and never clicks.
struct Note {
    double startMs = 0;
    double durationMs = 100;
    double startHz = 440;
    double endHz = 440;      // the pitch glides exponentially from startHz; for Noise, the low-pass cutoff
    double amplitude = 0.3;  // of full scale
    Waveform waveform = Waveform::Sine;
    double attackMs = 5;
    double releaseMs = 20;
    double decayPerSecond = 0;  // 0 holds the level until the release
    double overtone = 0;        // share of the octave above, for a rounder, bell-like tone
};

// Mixes the notes into 16-bit samples; the length is the end of the latest note. Noise comes
// from a fixed-seed generator so the same notes always give the same samples.
std::vector<std::int16_t> Render(const std::vector<Note>& notes, int sampleRateHz);

}  // namespace korvane::assets
