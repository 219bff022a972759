/*
 * Turns a fixed table of named sound recipes into WAVE files. The small helpers (Tone, Sweep,
 * Chime, Tick, Shaped) build Notes by starting from Tone and overriding envelope or waveform
 * fields. BuildRecipes lists the sounds, and SoundRecipes keeps that list for the life of the
 * program. WriteSounds renders each recipe with Render at kSoundRateHz and hands the samples to
 * WriteWaveFile.
 */
#include "SoundTable.h"

#include "WaveFile.h"

namespace korvane::assets {

namespace {

// Equal-tempered pitches used by the tunes.
constexpr double kC5 = 523.25;
constexpr double kE5 = 659.26;
constexpr double kG5 = 783.99;
constexpr double kA4 = 440.00;
constexpr double kCSharp5 = 554.37;
constexpr double kA5 = 880.00;
constexpr double kC6 = 1046.50;

// A steady pitch; every field not set here keeps the Note defaults from Synth.h (5 ms attack, 20
// ms release, sine, no decay, no overtone).
Note Tone(double startMs, double durationMs, double hz, double amplitude) {
    Note note;
    note.startMs = startMs;
    note.durationMs = durationMs;
    note.startHz = hz;
    note.endHz = hz;
    note.amplitude = amplitude;
    return note;
}

// Render glides exponentially, so Sweep(0, 80, 1300, 800, ...) is at about 1020 Hz halfway, at 40
// ms, not at the arithmetic 1050 Hz.
Note Sweep(double startMs, double durationMs, double fromHz, double toHz, double amplitude) {
    Note note = Tone(startMs, durationMs, fromHz, amplitude);
    note.endHz = toHz;
    return note;
}

// A struck tone: quick attack, steady decay, a touch of octave for a bell colour.
Note Chime(double startMs, double durationMs, double hz, double amplitude) {
    Note note = Tone(startMs, durationMs, hz, amplitude);
    note.attackMs = 4;
    // The release is 30% of the length, so a 300 ms chime starts fading at 210 ms.
    note.releaseMs = durationMs * 0.3;
    note.decayPerSecond = 6;
    note.overtone = 0.25;
    return note;
}

// A tick always starts at 0 ms, so it can only open a sound; later notes use Tone with Shaped.
// With a decay of 60 per second, a 60 ms tick has fallen to about 0.18 of its peak by 30 ms.
Note Tick(double durationMs, double hz, double amplitude) {
    Note note = Tone(0, durationMs, hz, amplitude);
    note.attackMs = 1.5;
    note.releaseMs = durationMs * 0.5;
    note.decayPerSecond = 60;
    return note;
}

// Takes the note by value and replaces only its waveform and envelope, keeping its timing, pitch
// and amplitude. For Waveform::Noise the two pitches act as the low-pass cutoff, so tab-select
// sweeps the cutoff from 600 to 4200 Hz.
Note Shaped(Note note, Waveform waveform, double attackMs, double releaseMs, double decayPerSecond) {
    note.waveform = waveform;
    note.attackMs = attackMs;
    note.releaseMs = releaseMs;
    note.decayPerSecond = decayPerSecond;
    return note;
}

// Notes in one recipe may overlap, and Render adds them. In function.wav the second chime starts
// at 85 ms, before the first ends at 90 ms, and the file lasts 85 + 120 = 205 ms.
std::vector<SoundRecipe> BuildRecipes() {
    return {
        {"checkbox.wav", {Tick(60, 2100, 0.30)}},
        {"click.wav", {Shaped(Sweep(0, 80, 1300, 800, 0.30), Waveform::Triangle, 2, 45, 30)}},
        {"function.wav", {Chime(0, 90, 660, 0.28), Chime(85, 120, 990, 0.28)}},
        {"menu-select.wav", {Shaped(Sweep(0, 160, 420, 980, 0.26), Waveform::Sine, 15, 50, 0)}},
        {"menu-hide.wav", {Shaped(Sweep(0, 160, 980, 420, 0.26), Waveform::Sine, 10, 60, 0)}},
        {"menu-click.wav", {Shaped(Sweep(0, 70, 620, 300, 0.34), Waveform::Sine, 2, 35, 25)}},
        {"notification.wav", {Chime(0, 300, kG5, 0.26), Chime(180, 420, kC6, 0.24)}},
        {"processfind.wav",
         {Chime(0, 110, kC5, 0.26), Chime(100, 110, kE5, 0.26), Chime(200, 180, kG5, 0.26)}},
        {"rowselect.wav", {Tick(60, 3300, 0.22)}},
        {"tab-select.wav", {Shaped(Sweep(0, 140, 600, 4200, 0.30), Waveform::Noise, 40, 80, 0)}},
        {"start.wav", {Chime(0, 150, kC5, 0.28), Chime(130, 230, kE5, 0.28)}},
        {"stop.wav",
         {Chime(0, 150, kG5, 0.28), Shaped(Sweep(130, 240, kC5, kC5 * 0.9, 0.28), Waveform::Sine, 4, 90, 6)}},
        {"tcp-activity.wav",
         {Tick(35, 1500, 0.24), Shaped(Tone(55, 35, 1800, 0.24), Waveform::Sine, 1.5, 17, 60)}},
        {"topprocess.wav",
         {Chime(0, 100, kA4, 0.24), Chime(90, 100, kCSharp5, 0.24), Chime(180, 100, kE5, 0.24),
          Chime(270, 220, kA5, 0.22)}},
        {"warning.wav",
         {Shaped(Tone(0, 150, 330, 0.30), Waveform::Square, 8, 30, 2),
          Shaped(Tone(220, 150, 330, 0.30), Waveform::Square, 8, 30, 2)}},
    };
}

}  // namespace

const std::vector<SoundRecipe>& SoundRecipes() {
    // Built on the first call only; C++ makes this initialisation happen once even with concurrent
    // callers. The returned reference stays valid until the program exits.
    static const std::vector<SoundRecipe> recipes = BuildRecipes();
    return recipes;
}

// Stops at the first file that fails, leaving the files already written in place; the error text
// comes from WriteWaveFile.
bool WriteSounds(const std::string& waveFolder, std::string& error) {
    for (const SoundRecipe& recipe : SoundRecipes()) {
        if (!WriteWaveFile(waveFolder + "/" + recipe.fileName, Render(recipe.notes, kSoundRateHz),
                           kSoundRateHz, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace korvane::assets
