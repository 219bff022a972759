#pragma once

#include <optional>
#include <string_view>

#include "platform/Platform.h"

namespace korvane::windows {

// The registry's performance data names its objects and counters by these title indexes.
inline constexpr const wchar_t* ProcessorObjectIndex = L"238";
inline constexpr unsigned long ProcessorObjectTitleIndex = 238;
inline constexpr unsigned long ProcessorTimeCounterTitleIndex = 6;

// The per-processor times in a performance data block (the registry's value "238"): each numbered
// instance's "% Processor Time", which counts idle time in 100-nanosecond ticks, against the
// block's own 100-nanosecond clock; the last instance is their sum, whatever the block's "_Total"
// says. Nothing when the block holds no processor object or is damaged anywhere it is read.
std::optional<ProcessorTimes> ParseProcessorPerformanceData(std::string_view block);

}  // namespace korvane::windows
