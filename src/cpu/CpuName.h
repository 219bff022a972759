#pragma once

#include <string>

#include "common/PictureFormat.h"
#include "platform/Platform.h"

namespace korvane {

struct CpuNameTexts {
    std::string LabelCPUName;   // upper-case name "@" GHz: also the CPU name of the log and report
    std::string LabelCPUName2;  // identifier " | " vendor
};

// The processor's display texts: runs of spaces collapsed, missing texts named "Unknown ...",
// the clock as "@3.19 GHz".
CpuNameTexts ReadCPUName(const ProcessorDescription& description, const NumberSeparators& separators);

}  // namespace korvane
