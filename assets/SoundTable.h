#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace korvane::assets {

constexpr int kSoundRateHz = 22050;

struct SoundRecipe {
    std::string fileName;  // inside wav/
    std::vector<Note> notes;
};

// Every sound the program plays.
const std::vector<SoundRecipe>& SoundRecipes();

// Synthesises every sound into waveFolder, which must exist.
bool WriteSounds(const std::string& waveFolder, std::string& error);

}  // namespace korvane::assets
