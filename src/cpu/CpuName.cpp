/*
 * Builds the processor's two display texts from the platform description. Every field first has
 * its runs of spaces shrunk and is then trimmed; an empty result is replaced by an "Unknown" text.
 * The name is upper-cased and followed by the clock in GHz.
 */
#include "cpu/CpuName.h"

#include "common/AsciiCase.h"

namespace korvane {
namespace {

// Each round replaces every double space by one, as long as one remains, for at most 100 rounds.
std::string CollapseDoubleSpaces(std::string text) {
    // Each round shrinks a run of n spaces to about half its length: five spaces become three,
    // then two, then one. The 100-round limit bounds the work.
    for (int round = 0; round < 100 && text.find("  ") != std::string::npos; ++round) {
        std::string collapsed;
        collapsed.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            collapsed += text[i];
            // Skipping the second space of a pair is what halves a run within one pass.
            if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
        }
        text = std::move(collapsed);
    }
    return text;
}

std::string OrUnknown(const std::string& text, const char* unknown) {
    const std::string_view trimmed = TrimBlanks(text);
    // Trimming comes after collapsing, so a text made only of blanks still ends up as the
    // "Unknown" text.
    return trimmed.empty() ? unknown : std::string(trimmed);
}

}  // namespace

CpuNameTexts ReadCPUName(const ProcessorDescription& description, const NumberSeparators& separators) {
    const std::string name = OrUnknown(CollapseDoubleSpaces(description.Name), "Unknown");
    const std::string identifier = OrUnknown(CollapseDoubleSpaces(description.Identifier), "Unknown Identifier");
    const std::string vendor = OrUnknown(CollapseDoubleSpaces(description.Vendor), "Unknown Vendor");
    CpuNameTexts texts;
    // A description giving 3192 MHz becomes 3.192, which the "0.00" picture shows as "@3.19 GHz".
    texts.LabelCPUName = AsciiUpper(name) + " @" + FormatFloat("0.00", description.MHz / 1000.0, separators) + " GHz";
    texts.LabelCPUName2 = identifier + " | " + vendor;
    return texts;
}

}  // namespace korvane
