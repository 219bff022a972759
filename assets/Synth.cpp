/*
 * Synthesises mono 16-bit sound from a list of Notes. Render sizes a buffer of doubles to the
 * latest note end. AddNote then adds each note at its own start offset, as either an oscillator or
 * filtered noise, shaped by Envelope. Render finally clamps the mix and scales it to integers.
 * Phase, filter and noise state are local to each AddNote call, so notes never affect one another
 * except by summing.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvane::assets {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Maps 0..1 onto 0..1 with a flat slope at both ends; 0.5 gives 0.5.
double RaisedCosine(double fraction) { return 0.5 - 0.5 * std::cos(std::numbers::pi * fraction); }

// During the attack the ramp replaces the decay. The decay is counted from the end of the attack,
// so the level is exactly 1 there. The release multiplies on top and reaches 0 at durationMs.
double Envelope(const Note& note, double timeMs) {
    double level = 1.0;
    if (timeMs < note.attackMs) {
        level *= RaisedCosine(timeMs / note.attackMs);
    } else {
        level *= std::exp(-note.decayPerSecond * (timeMs - note.attackMs) / 1000.0);
    }
    const double remainingMs = note.durationMs - timeMs;
    if (remainingMs < note.releaseMs) {
        // The max guards against a negative remaining time becoming a negative level.
        level *= RaisedCosine(std::max(0.0, remainingMs) / note.releaseMs);
    }
    return level;
}

double Oscillator(Waveform waveform, double phase) {
    // The position within the current period, in [0, 1), however large the phase has grown.
    const double cycle = phase / kTwoPi - std::floor(phase / kTwoPi);
    switch (waveform) {
        case Waveform::Triangle:
            // This gives +1 at the start of a period, -1 at its middle, and +1 again at its end.
            return 4.0 * std::abs(cycle - 0.5) - 1.0;
        case Waveform::Square:
            // A few odd harmonics only: a true square is harsh and aliases at 22 kHz.
            return (std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5) * 0.8;
        case Waveform::Sine:
        case Waveform::Noise:
            break;
    }
    return std::sin(phase);
}

// A small linear congruential generator: reproducible everywhere, unlike std::rand.
class NoiseSource {
public:
    double Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits of the state are scaled into [0, 1) and then moved to [-1, 1).
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
    }

private:
    std::uint64_t state_ = 0x4B6F7276ULL;
};

void AddNote(const Note& note, int sampleRateHz, std::vector<double>& mix) {
    // The start rounds to the nearest sample: 85 ms at 22050 Hz is 1874.25, which gives sample
    // 1874.
    const auto first = static_cast<std::size_t>(std::lround(note.startMs * sampleRateHz / 1000.0));
    const auto count = static_cast<std::size_t>(std::lround(note.durationMs * sampleRateHz / 1000.0));
    // A fresh generator for each note means every noise note replays the same sequence from the
    // same seed.
    NoiseSource noise;
    double phase = 0;
    double filtered = 0;
    // Rounding the start and the length separately can reach one past the buffer, so the bound on
    // mix.size() is needed.
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double timeMs = 1000.0 * static_cast<double>(i) / sampleRateHz;
        const double progress = timeMs / note.durationMs;
        const double hz = note.startHz * std::pow(note.endHz / note.startHz, progress);
        double value = 0;
        if (note.waveform == Waveform::Noise) {
            // A one-pole low-pass with its cutoff at hz. At 600 Hz and 22050 Hz, alpha is about
            // 0.157.
            const double alpha = 1.0 - std::exp(-kTwoPi * hz / sampleRateHz);
            filtered += alpha * (noise.Next() - filtered);
            // Low-passing white noise loses power; this restores roughly the unfiltered level.
            value = filtered * std::sqrt((2.0 - alpha) / alpha) * 0.6;
        } else {
            // The phase is accumulated rather than computed from time, so a glide stays continuous
            // without jumps.
            phase += kTwoPi * hz / sampleRateHz;
            value = Oscillator(note.waveform, phase) + note.overtone * std::sin(2 * phase);
            // With an overtone of 0.25, the sum is divided by 1.25 to keep it near the
            // oscillator's range.
            value /= 1.0 + note.overtone;
        }
        mix[first + i] += value * note.amplitude * Envelope(note, timeMs);
    }
}

}  // namespace

// An empty list gives an end of 0 and so an empty result.
std::vector<std::int16_t> Render(const std::vector<Note>& notes, int sampleRateHz) {
    double endMs = 0;
    for (const Note& note : notes) {
        endMs = std::max(endMs, note.startMs + note.durationMs);
    }
    std::vector<double> mix(static_cast<std::size_t>(std::lround(endMs * sampleRateHz / 1000.0)), 0.0);
    for (const Note& note : notes) {
        AddNote(note, sampleRateHz, mix);
    }
    std::vector<std::int16_t> samples;
    samples.reserve(mix.size());
    for (double value : mix) {
        // The mix is clamped before scaling, so loud overlaps saturate instead of wrapping; -1
        // maps to -32767.
        samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0)));
    }
    return samples;
}

}  // namespace korvane::assets
