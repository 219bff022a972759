// The /proc texts of the Linux backend: any text gives a value or nothing.
#include "FuzzFolder.h"
#include "platform/linux/ProcParsers.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Bytes(data, size);
    (void)ParseMeminfo(text);
    // Only that ParseProcStat returns is checked; its value is dropped.
    if (const auto times = ParseProcStat(text)) (void)times;
    // A processor count is never negative, whatever the text.
    fuzz::Require(CountProcessorsInStat(text) >= 0);
    (void)ParseCpuinfo(text, "x86_64");
    (void)ParseCpuinfo(text, "aarch64");
    (void)ParseCpufreqKHzAsMHz(text);
    (void)ParseStatm(text);
    (void)ParseStatStartTime(text);
    (void)ParseProcessStat(text);
    (void)ParseStatusRealUid(text);
    std::string_view rest = text;
    // The loop ends at the first empty token, so it finishes only if NextToken shortens rest each
    // time; otherwise libFuzzer reports a timeout.
    while (!NextToken(rest).empty()) {
    }
    return 0;
}
