/*
 * Checks the two CPU labels built from a ProcessorDescription. The first is the model, upper-cased
 * with runs of spaces collapsed, plus the clock, so 3192 shows as "@3.19 GHz". The second joins
 * identifier and vendor, trimmed, with " | ", and uses Unknown texts for blank parts.
 */
#include "cpu/CpuName.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ReadCPUName, DisplayTexts) {
    const struct {
        ProcessorDescription description;
        const char* name;
        const char* name2;
    } cases[] = {
        {{"Intel(R) Core(TM) i5-4460  CPU @ 3.20GHz", "GenuineIntel", "x86_64 Family 6 Model 60 Stepping 3", 3192},
         "INTEL(R) CORE(TM) I5-4460 CPU @ 3.20GHZ @3.19 GHz",
         "x86_64 Family 6 Model 60 Stepping 3 | GenuineIntel"},
        {{"AMD     Ryzen", "  AuthenticAMD  ", "", 0}, "AMD RYZEN @0.00 GHz", "Unknown Identifier | AuthenticAMD"},
        {{"   ", "", "x", 2500}, "UNKNOWN @2.50 GHz", "x | Unknown Vendor"},
    };
    for (const auto& c : cases) {
        const auto texts = ReadCPUName(c.description, NumberSeparators{});
        EXPECT_EQ(texts.LabelCPUName, c.name);
        EXPECT_EQ(texts.LabelCPUName2, c.name2);
    }
}

}  // namespace
}  // namespace korvane
