/*
 * Checks the generated interface sounds. Each SoundRecipe's notes, rendered at kSoundRateHz, must
 * last 60 to 600 ms and peak between a tenth and six tenths of full 16-bit scale. No two recipes
 * may share a file name or render the same samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "SoundTable.h"

namespace korvane::assets {

void PrintTo(const SoundRecipe& recipe, std::ostream* os) { *os << recipe.fileName; }

namespace {

class SoundRecipeTest : public testing::TestWithParam<SoundRecipe> {};

TEST_P(SoundRecipeTest, IsShortAndSoft) {
    const std::vector<std::int16_t> samples = Render(GetParam().notes, kSoundRateHz);
    // Length in milliseconds is the sample count divided by the rate: a rendering of kSoundRateHz
    // / 10 samples lasts 100 ms.
    const double lengthMs = 1000.0 * static_cast<double>(samples.size()) / kSoundRateHz;
    EXPECT_GE(lengthMs, 60);
    EXPECT_LE(lengthMs, 600);
    int peak = 0;
    for (std::int16_t sample : samples) {
        // The cast to int comes before abs, since -32768 has no positive 16-bit counterpart.
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    // The limits are integer arithmetic: 32767 / 10 is 3276, and 32767 * 6 / 10 is 19660.
    EXPECT_GT(peak, 32767 / 10) << "inaudible";
    EXPECT_LT(peak, 32767 * 6 / 10) << "too loud for an interface sound";
}

INSTANTIATE_TEST_SUITE_P(Recipes, SoundRecipeTest, testing::ValuesIn(SoundRecipes()),
                         [](const testing::TestParamInfo<SoundRecipe>& info) {
                             // The test name is the file name up to its first dot, with - turned
                             // to _; a name without a dot is kept whole, since find returns npos.
                             std::string name = info.param.fileName.substr(0, info.param.fileName.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(SoundTableTest, EverySoundIsDistinct) {
    std::set<std::string> names;
    // A set of sample vectors compares whole renderings, so two recipes that match sample for
    // sample fail.
    std::set<std::vector<std::int16_t>> renderings;
    for (const SoundRecipe& recipe : SoundRecipes()) {
        EXPECT_TRUE(names.insert(recipe.fileName).second) << recipe.fileName;
        EXPECT_TRUE(renderings.insert(Render(recipe.notes, kSoundRateHz)).second) << recipe.fileName;
    }
}

}  // namespace
}  // namespace korvane::assets
