#pragma once

#include <string>

#include "detection/ProcessDetection.h"

namespace korvane::test {

// A detection that runs without a window: it shows nothing and plays nothing.
class SilentDetectionHost final : public DetectionHost {
public:
    void ShowDetectionStatus(const std::string&) override {}
    void ShowRecentlyDetected(const std::string&, const std::string&) override {}
    void ShowNetActivity(const std::string&) override {}
    void EventLogGrew(bool) override {}
    void DetailsOutdated() override {}
    void PlaySound(const std::string&) override {}
    void NewProgramFound(const std::string&) override {}
    void ExecutableChanged(const ExecutableChange&) override {}
};

}  // namespace korvane::test
