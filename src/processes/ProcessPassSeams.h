#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace korvane {

// When and in which scan log an executable was marked as checked; both empty when it was not.
struct AVCheckLookup {
    std::string VirlogFile;
    std::string CheckTime;
};

// What the checked-process list, the detection pass and the antivirus recognition do with every
// process of a snapshot, in its order.
class ProcessPassSeams {
public:
    virtual ~ProcessPassSeams() = default;

    virtual bool AntivirusDetected() const = 0;
    // The checked list learns a path it has not listed yet.
    virtual void RegisterAVCheck(const std::string& pathText) = 0;
    virtual AVCheckLookup LookUpAVCheck(const std::string& pathText) const = 0;
    // Before the passes of one snapshot, with the whole snapshot: the detection reads the
    // endpoints of every process its passes will need at once.
    virtual void PrepareDetectionPass(const std::vector<ProcessSample>& /*processes*/) {}
    // The detection pass gets the process with its unaltered image path and working set.
    virtual void RunDetectionPass(ProcessId pid, const std::string& imageName, const std::string& path,
                                  std::uint64_t workingSetKB) = 0;
    virtual void DetectAntivirus(const std::string& pathText) = 0;
};

}  // namespace korvane
