/*
 * Checks the synthesizer's Render, which turns a list of notes into 16-bit mono samples at a given
 * rate. MakeNote builds a constant-pitch note that each test then adjusts. UpwardZeroCrossings
 * estimates pitch by counting changes from a negative sample to a non-negative one. The
 * parameterised suites check four things: that the rendered length matches the latest note end,
 * that the first and last samples are near silence for every waveform, that output repeats
 * exactly, and that peaks stay within the note's amplitude. They also check the pitch of plain and
 * gliding sine notes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Synth.h"

namespace korvane::assets {

// Names a waveform in a failing case's title rather than its number.
void PrintTo(Waveform waveform, std::ostream* os) {
    // The array is indexed by the enumerator's integer value, so its order has to follow the
    // declaration order of Waveform for the titles to name the right waveform.
    constexpr const char* names[] = {"Sine", "Triangle", "Square", "Noise"};
    *os << names[static_cast<int>(waveform)];
}

namespace {

// At this rate one millisecond is 22.05 samples, so the expected lengths below are rounded to
// whole samples.
constexpr int kRateHz = 22050;

// Start and end pitch are the same, so the note does not glide; amplitude and the other fields
// keep Note's defaults unless a test sets them.
Note MakeNote(double startMs, double durationMs, double hz, Waveform waveform) {
    Note note;
    note.startMs = startMs;
    note.durationMs = durationMs;
    note.startHz = hz;
    note.endHz = hz;
    note.waveform = waveform;
    return note;
}

// Counts indexes in [from, to) whose sample is non-negative after a negative one. Starting at from
// + 1 keeps index - 1 inside the range, and a range shorter than two samples gives 0. Over one
// second, a sine of f Hz gives about f crossings.
int UpwardZeroCrossings(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t index = from + 1; index < to; ++index) {
        crossings += samples[index - 1] < 0 && samples[index] >= 0 ? 1 : 0;
    }
    return crossings;
}

TEST(SynthTest, NoNotesGiveNoSamples) { EXPECT_TRUE(Render({}, kRateHz).empty()); }

struct LengthCase {
    std::vector<Note> notes;
    double expectedMs;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.notes.size() << " notes, " << c.expectedMs << " ms";
}

class SynthLengthTest : public testing::TestWithParam<LengthCase> {};

// The expected count is milliseconds times the rate over 1000, rounded half away from zero: 150 ms
// gives 3307.5, so 3308 samples.
TEST_P(SynthLengthTest, LastsUntilTheLatestNoteEnds) {
    const LengthCase& length = GetParam();
    EXPECT_EQ(Render(length.notes, kRateHz).size(),
              static_cast<std::size_t>(std::lround(length.expectedMs * kRateHz / 1000.0)));
}

// The last case lists the later note first, and the third case has a short note inside a longer
// one. So the length must come from the greatest start plus duration (200 + 80 = 280 ms), not from
// list order or from the last note.
INSTANTIATE_TEST_SUITE_P(
    Lengths, SynthLengthTest,
    testing::Values(
        LengthCase{{MakeNote(0, 100, 440, Waveform::Sine)}, 100},
        LengthCase{{MakeNote(50, 100, 440, Waveform::Sine)}, 150},
        LengthCase{{MakeNote(0, 300, 440, Waveform::Sine), MakeNote(100, 50, 660, Waveform::Sine)}, 300},
        LengthCase{{MakeNote(200, 80, 660, Waveform::Sine), MakeNote(0, 100, 440, Waveform::Sine)}, 280}));

class SynthWaveformTest : public testing::TestWithParam<Waveform> {};

TEST_P(SynthWaveformTest, StartsAndEndsInSilence) {
    // The parameter includes Noise, so even random samples must be faded to near zero at the first
    // and last sample.
    Note note = MakeNote(0, 120, 900, GetParam());
    note.amplitude = 0.5;
    const std::vector<std::int16_t> samples = Render({note}, kRateHz);
    // One sample of the steepest envelope slope is far below an audible click.
    EXPECT_LE(std::abs(samples.front()), 30);
    EXPECT_LE(std::abs(samples.back()), 30);
}

TEST_P(SynthWaveformTest, SameNotesGiveSameSamples) {
    const Note note = MakeNote(0, 80, 2000, GetParam());
    // Comparing two renders of the same note requires Noise to produce identical samples on each
    // call.
    EXPECT_EQ(Render({note}, kRateHz), Render({note}, kRateHz));
}

INSTANTIATE_TEST_SUITE_P(Waveforms, SynthWaveformTest,
                         testing::Values(Waveform::Sine, Waveform::Triangle, Waveform::Square,
                                         Waveform::Noise));

class SynthPeakTest : public testing::TestWithParam<Waveform> {};

TEST_P(SynthPeakTest, StaysWithinTheAmplitude) {
    Note note = MakeNote(0, 200, 500, GetParam());
    note.amplitude = 0.4;
    const std::vector<std::int16_t> samples = Render({note}, kRateHz);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    // The larger of the negative and positive extremes must stay within 0.4 × 32767 ≈ 13107 plus
    // one step of rounding. The lower check at 0.2 × 32767 makes sure the note is actually
    // rendered loud rather than near silent.
    EXPECT_LE(std::max(-static_cast<int>(*low), static_cast<int>(*high)), 0.4 * 32767 + 1);
    EXPECT_GT(*high, 0.2 * 32767);
}

// Noise is left out of this suite, so only the three tones are held to the peak bounds.
INSTANTIATE_TEST_SUITE_P(Tones, SynthPeakTest,
                         testing::Values(Waveform::Sine, Waveform::Triangle, Waveform::Square));

class SynthPitchTest : public testing::TestWithParam<double> {};

TEST_P(SynthPitchTest, SineHasTheRequestedPitch) {
    const double hz = GetParam();
    const std::vector<std::int16_t> samples = Render({MakeNote(0, 1000, hz, Waveform::Sine)}, kRateHz);
    // The note lasts one second, so the crossing count reads directly as hertz; the tolerance of 2
    // covers partial cycles at the ends.
    EXPECT_NEAR(UpwardZeroCrossings(samples, 0, samples.size()), hz, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Pitches, SynthPitchTest, testing::Values(110.0, 440.0, 1500.0, 3300.0));

TEST(SynthTest, GlideEndsAtTheTargetPitch) {
    Note note = MakeNote(0, 1000, 400, Waveform::Sine);
    note.endHz = 800;
    const std::vector<std::int16_t> samples = Render({note}, kRateHz);
    const std::size_t tenth = samples.size() / 10;
    // The pitch over the first and last tenth of a second, as crossings per second.
    EXPECT_NEAR(UpwardZeroCrossings(samples, 0, tenth) * 10, 400 * std::pow(2.0, 0.05), 20);
    EXPECT_NEAR(UpwardZeroCrossings(samples, samples.size() - tenth, samples.size()) * 10,
                800 * std::pow(2.0, -0.05), 20);
}

}  // namespace
}  // namespace korvane::assets
