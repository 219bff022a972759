/*
 * Checks the text pool. Share returns one handle per distinct text, so equal handles mean one
 * stored copy even when that text is built from different strings. TextOf of an empty handle gives
 * an empty text, and a text no handle holds is made anew when asked for. After 1000 passing texts
 * the pool stays under 130 entries while a held text keeps its handle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/SharedTexts.h"

namespace korvane {
namespace {

TEST(SharedTexts, HoldersOfOneTextShareOneCopyWhileAnyHoldsIt) {
    SharedTexts pool;
    const SharedText first = pool.Share("/usr/bin/bash");
    const SharedText second = pool.Share(std::string("/usr/bin/") + "bash");
    EXPECT_EQ(first, second);
    EXPECT_NE(pool.Share("/usr/bin/zsh"), first);
    EXPECT_EQ(TextOf(first), "/usr/bin/bash");
    EXPECT_EQ(TextOf(SharedText()), "");

    // A text nobody holds any longer is made again when it is asked for.
    pool.Share("/opt/once").reset();
    const SharedText again = pool.Share("/opt/once");
    EXPECT_EQ(TextOf(again), "/opt/once");
    EXPECT_EQ(pool.Share("/opt/once"), again);
}

TEST(SharedTexts, ForgetsTheTextsNobodyHoldsAsItGrows) {
    SharedTexts pool;
    const SharedText kept = pool.Share("kept");
    for (int i = 0; i < 1000; ++i) (void)pool.Share("passing " + std::to_string(i));
    EXPECT_LT(pool.Size(), 130u) << "the texts of ended holders do not pile up";
    EXPECT_EQ(pool.Share("kept"), kept) << "a held text survives every sweep";
}

}  // namespace
}  // namespace korvane
