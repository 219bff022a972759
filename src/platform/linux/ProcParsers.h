#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Platform.h"

namespace korvane {

// Readers of the text the Linux kernel publishes under /proc and /sys. They take the text itself,
// so they run on fixtures as well as on the live files, and they never throw.

// A whitespace separated token taken off the front of rest; empty at the end of the line.
std::string_view NextToken(std::string_view& rest);

// /proc/meminfo. Empty when MemTotal is missing or 0.
std::optional<MemoryStatus> ParseMeminfo(std::string_view text);

// /proc/stat: the cpuN lines in the order given, then the aggregate "cpu" line as the last instance.
// Times are in the kernel's clock ticks. Empty when there is no cpu line at all.
std::optional<ProcessorTimes> ParseProcStat(std::string_view text);

// Number of cpuN lines of /proc/stat, that is the logical processors online.
int CountProcessorsInStat(std::string_view text);

// The first processor block of /proc/cpuinfo. arch is the machine name uname gives ("x86_64"),
// which starts the identifier.
ProcessorDescription ParseCpuinfo(std::string_view text, std::string_view arch);

// A cpufreq file such as cpuinfo_max_freq, which holds kHz, as whole MHz. Empty when unusable or 0.
std::optional<std::uint32_t> ParseCpufreqKHzAsMHz(std::string_view text);

// The first two fields of /proc/PID/statm, in pages. Kernel threads show a size of 0.
struct StatmPages {
    std::uint64_t Size = 0;
    std::uint64_t Resident = 0;
};
// Empty when the text does not start with two numbers.
std::optional<StatmPages> ParseStatm(std::string_view text);

// Field 22 of /proc/PID/stat: when the process started, in clock ticks after boot. The fields are
// counted after the last ')', since the name in parentheses may itself hold blanks and parentheses.
// Empty when the text is cut short or the field is not a number.
std::optional<std::uint64_t> ParseStatStartTime(std::string_view text);

// The fields of /proc/PID/stat that one read per process and pass gives: enough to tell whether the
// process is still the one seen before and what it holds now.
struct ProcessStat {
    std::string_view Name;            // field 2 without its parentheses; points into the text parsed
    std::uint64_t CpuTime = 0;        // fields 14 + 15, user plus system, in clock ticks
    std::uint64_t StartTime = 0;      // field 22, in clock ticks after boot
    std::uint64_t VirtualBytes = 0;   // field 23; 0 for kernel threads and zombies, which have no memory
    std::uint64_t ResidentPages = 0;  // field 24, the same count as the second field of statm
};
// Empty when the name has no closing parenthesis or any of the fields is missing or not a number.
std::optional<ProcessStat> ParseProcessStat(std::string_view text);

// The real user ID, the first number of the "Uid:" line of /proc/PID/status; empty without one.
std::optional<std::uint32_t> ParseStatusRealUid(std::string_view text);

}  // namespace korvane
