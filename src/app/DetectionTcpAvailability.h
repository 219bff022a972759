#pragma once

#include "detection/ProcessDetection.h"
#include "detection/TcpAvailability.h"

namespace korvane {

// The detection's answer for the network monitor tab. The tab is built before the detection,
// which shows its results on the window that holds the tab, so the tab holds this and asks the
// detection only once both exist.
class DetectionTcpAvailability final : public TcpAvailability {
public:
    explicit DetectionTcpAvailability(const ProcessDetection& detection) : detection_(detection) {}
    bool TCPAvailable() const override { return detection_.TCPAvailable(); }

private:
    const ProcessDetection& detection_;
};

}  // namespace korvane
